// The program's entry point: the application object lives in shell/app/lumetra_app.cpp so that
// tests can link everything but main.
#include "shell/app/lumetra_app.h"

wxIMPLEMENT_APP(CLumetraApp);
