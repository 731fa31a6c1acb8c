// Process entry: arguments are already UTF-8 on this host.
#include "dadaza/main.h"

int main(int argc, char** argv) { return dadaza_main(argc, argv); }
