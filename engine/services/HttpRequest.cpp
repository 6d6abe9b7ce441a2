/*
 * Stores what a download was asked for; HttpClient fills in the result later.
 */
#include "engine/services/HttpRequest.hpp"

namespace eng {

HttpRequest::HttpRequest(std::string url, Kind kind, Callback callback)
    : url_(std::move(url)), kind_(kind), callback_(std::move(callback)) {}

}  // namespace eng
