#pragma once
// Where each operation goes. Host names are build settings with a test and a production variant;
// NetworkManager::useDev picks the variant, and the device information may supply the game base URL
// itself.
#include <string>

#include "protocol/wire/ApiType.h"

namespace game {

class ApiUrls {
  public:
    static std::string baseUrl(protocol::ApiType type);
    static std::string fullUrl(protocol::ApiType type);

    ApiUrls() = delete;
};

}  // namespace game
