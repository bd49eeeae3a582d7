/*
 * Passes the command line to Run, with RunOnProcessConsole as its callback.
 */
#include "assess/app.h"
#include "assess/process_console.h"

int main(int argc, char** argv) { return assess::Run(argc, argv, assess::RunOnProcessConsole); }
