// The class layer's helpers that raise its exceptions.
#include "Exceptions.h"

void AfxThrowMemoryException()
{
    throw CMemoryException();
}

void AfxThrowResourceException()
{
    throw CResourceException();
}
