#pragma once
// Quick greedy Yaz0 and Yay0 writers for the benchmarks' payloads of several MiB.
#include <string>
#include <string_view>

namespace bench {

std::string fast_yaz0(std::string_view data);
std::string fast_yay0(std::string_view data);

}  // namespace bench
