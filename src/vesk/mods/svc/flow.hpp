#pragma once
// The flow store's answers to the engine's message classes. No mod registers flows or messages yet: every
// look-up finds nothing and the releases have nothing to forget.
#include "JMessage/mod-flow.h"
