// The minimised dialog's icon arithmetic, kept apart from painting so it can be checked alone.
#include "IconPlacement.h"

int CentredIconOffset(int clientExtent, int iconExtent)
{
    return (clientExtent - iconExtent + 1) / 2;
}
