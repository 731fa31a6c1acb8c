#pragma once
// The host defines dadaza_main; the SDK layer's process entry calls it with UTF-8 arguments.
#ifdef __cplusplus
extern "C" {
#endif
int dadaza_main(int argc, char** argv);
#ifdef __cplusplus
}
#endif
