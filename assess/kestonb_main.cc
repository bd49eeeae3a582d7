#include "assess/app.h"

int main(int argc, char** argv) { return assess::Run(argc, argv); }
