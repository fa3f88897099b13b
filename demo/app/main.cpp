/*
 * Hands the global application object to AfxWinMain, whose result becomes the process exit code.
 */
#include "app/kestrelle_app.h"

int main(int argc, char* argv[]) { return AfxWinMain(theApp, argc, argv); }
