// The process's one application object, which the class layer's WinMain runs.
#include "MorvaneApp.h"

CMorvaneApp theApp;
