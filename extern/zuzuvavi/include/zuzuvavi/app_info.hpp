#pragma once
// The application's identity, handed to the services that name per-user folders or identify the program.
#include <string>

namespace zuzuvavi {

struct AppInfo {
  // The platform builds the per-user preference folder from these two.
  std::string organization;
  std::string application;
  std::string display_name;
  std::string version;
  std::string identifier;
};

}  // namespace zuzuvavi
