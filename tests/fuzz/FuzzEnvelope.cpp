// Random bytes as a server answer: the envelope parser and the typed answers of the main operations
// must turn anything into a value or a std::exception, never a crash.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "game/net/NetResponseData.h"
#include "protocol/records/AutoSellModel.h"
#include "protocol/records/DrawSlogan.h"
#include "protocol/records/GameConfig.h"
#include "protocol/records/GameInfos.h"
#include "protocol/records/GamePartInfo.h"
#include "protocol/records/NormalResult.h"
#include "protocol/records/TaskList.h"
#include "protocol/records/Upgrade.h"
#include "protocol/records/UserModel.h"

namespace {
template <class T>
void tryParse(std::string_view text) {
    try {
        auto response = game::parseNetResponse<T>(text);
        (void)response.ok();
    } catch (const std::exception&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tryParse<protocol::Json>(text);
    tryParse<protocol::GamePartInfo>(text);
    tryParse<protocol::UserModel>(text);
    tryParse<protocol::GameInfos>(text);
    tryParse<protocol::GameConfig>(text);
    tryParse<protocol::NormalResult>(text);
    tryParse<protocol::DrawSlogan>(text);
    tryParse<protocol::AutoSellModel>(text);
    tryParse<protocol::TaskList>(text);
    tryParse<protocol::Upgrade>(text);
    return 0;
}
