#pragma once
#include "JKernel/JKRExpHeap.h"

// The engine's root heap over one arena of the benchmark's, made on first use.
JKRExpHeap* engine_root_heap();
