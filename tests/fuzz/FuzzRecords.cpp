// Random bytes as a stored or received record (the device records ride on the native-message target). The
// first byte picks the record; whatever parses must write out and read back to the same text, so a record
// kept in the store survives a restart unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "protocol/records/DateDiffTime.h"
#include "protocol/records/GameConfig.h"
#include "protocol/records/GameInfos.h"
#include "protocol/records/Record.h"
#include "protocol/records/UserModel.h"
#include "protocol/records/UserNormalData.h"
#include "protocol/records/WarehouseList.h"

namespace {
template <class R>
void roundTrip(std::string_view text) {
    std::string once;
    try {
        once = protocol::writeRecord(protocol::parseRecord<R>(text));
    } catch (const std::exception&) {
        return;
    }
    const std::string twice = protocol::writeRecord(protocol::parseRecord<R>(once));
    if (once != twice) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 6) {
        case 0:
            roundTrip<protocol::UserModel>(text);
            break;
        case 1:
            roundTrip<protocol::GameInfos>(text);
            break;
        case 2:
            roundTrip<protocol::GameConfig>(text);
            break;
        case 3:
            roundTrip<protocol::WarehouseList>(text);
            break;
        case 4:
            roundTrip<protocol::DateDiffTime>(text);
            break;
        default:
            roundTrip<protocol::UserNormalData>(text);
            break;
    }
    return 0;
}
