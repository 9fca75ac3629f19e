#include "app/qelmain.h"

int main(int argc, char *argv[]) { return RunQel(argc, argv); }
