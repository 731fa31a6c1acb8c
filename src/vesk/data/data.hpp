#pragma once
// The host's data folders: the one data-folder manager of the process, set up at start, and small
// functions for the frontend that turn the manager's results into yes or no and a message for the user.
#include <filesystem>
#include <string>

#include "zuzuvavi/app_info.hpp"
#include "zuzuvavi/data.hpp"

namespace vesk {

// The application's identity; names the preference (and cache) folder Vellumire/Vellumire.
extern const zuzuvavi::AppInfo AppInfo;

namespace data {

// Created at the first call.
zuzuvavi::data::Manager& manager();

// Settles the data folder once at start; `user_directory` is the --user-dir option (empty when not given).
// Every failure but an incomplete migration ends the program.
zuzuvavi::data::Paths initialize_data(const std::filesystem::path& user_directory);

std::filesystem::path configured_data_path();
std::filesystem::path cache_path();
bool open_data_path();
bool set_custom_data_path(const std::filesystem::path& folder, std::string* message = nullptr);
// A folder from a dialog as UTF-8; null when nothing was chosen.
bool set_custom_data_path(const char* folder, std::string* message = nullptr);
bool set_portable_data_path();
bool reset_data_path();
bool is_default_data_path();
bool is_data_path_restart_pending();
std::filesystem::path user_home_path();
std::filesystem::path normalized_display_path(const std::filesystem::path& path);
std::string abbreviated_path_string(const std::filesystem::path& path);
std::filesystem::path base_path_relative(const std::filesystem::path& path);

// The user-facing text of a status: empty for success.
std::string status_message(const zuzuvavi::data::Status& status);
// True for success; otherwise logs the message and hands it out when asked.
bool operation_succeeded(const zuzuvavi::data::Status& status, std::string* message);
// What the host asks of the manager: the portable folder's name and what a migration carries over.
zuzuvavi::data::Options host_options();

namespace detail {
zuzuvavi::data::Paths initialize_data(zuzuvavi::data::Manager& manager, const std::filesystem::path& user_directory);
}  // namespace detail

}  // namespace data
}  // namespace vesk
