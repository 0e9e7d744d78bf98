// The program entry of an executable built on the class layer (linked with -municode).
#include "AppRun.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    return AfxWinMain(instance);
}
