// Fieldlog, the survey-plan program: the application object and its start.

#include "fieldlog/fieldlog_app.h"

CFieldlogApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
