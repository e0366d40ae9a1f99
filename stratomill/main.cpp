// Stratomill, the geological modelling program: the application object and its start.

#include "stratomill/stratomill_app.h"

CStratomillApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
