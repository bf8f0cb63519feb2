#pragma once

#include <string_view>

namespace protocol {

// The server's result codes as they travel in the envelope's `ret`. The client reacts to Ok, Unknow and
// TokenInvalid itself and shows the server's message for every other code.
enum class ErrorCode : int {
    Unknow = 0,
    Ok = 1,
    Srv = 2,
    Para = 3,
    Register = 4,
    SignIn = 5,
    SignOut = 6,
    SignCheck = 7,
    Exist = 8,
    NotExist = 9,
    UpdateErr = 10,
    Occupied = 11,
    DeletionNotAllowed = 12,
    StatusErr = 13,
    WxAuthErr = 26,
    WxTokenErr = 27,
    RefreshErr = 28,
    UserAddErr = 29,
    UserGetErr = 30,
    UserUpdateErr = 31,
    FacilityUnlockErr = 32,
    FacilityUseErr = 33,
    FacilityGetErr = 34,
    PlantInitErr = 35,
    PlantUpdateErr = 36,
    PlantGetErr = 37,
    WarehouseAddErr = 38,
    WarehouseFullErr = 39,
    WarehouseUpdateErr = 40,
    WarehouseListErr = 41,
    ShelfInitErr = 42,
    ShelfGetErr = 43,
    ShelfUpdateErr = 44,
    CountAddErr = 45,
    CountListErr = 46,
    CountExceedErr = 47,
    TaskUpdateErr = 48,
    TaskListErr = 49,
    TaskCountErr = 50,
    InviteGetErr = 51,
    InviteAddErr = 52,
    InviteListErr = 53,
    InviteExistErr = 54,
    InviteCodeErr = 55,
    InviteAmoutAddErr = 56,
    InviteActiveErr = 57,
    ConfigErr = 58,
    WithdrawUpdateErr = 59,
    WithdrawAddErr = 60,
    WithdrawListErr = 61,
    WithdrawDupErr = 62,
    WithdrawInvalidErr = 63,
    WithdrawCacheErr = 64,
    WithdrawAudit = 65,
    RiskErr = 66,
    RiskLevelHigh = 67,
    UidAddErr = 68,
    UidGetErr = 69,
    UidMultiErr = 70,
    UnlockAlreadyErr = 71,
    UnlockNotErr = 72,
    UnlockMoneyErr = 73,
    UnlockStfErr = 74,
    VersionConfigAddErr = 75,
    VersionConfigGetErr = 76,
    VersionConfigUpdateErr = 77,
    TokenInvalid = 401,
};

// The enumeration name of a code ("WarehouseFullErr"), or empty text for a value that is not a code.
std::string_view errorCodeName(ErrorCode code);

// True for the values the enumeration defines.
bool isErrorCode(int value);

}  // namespace protocol
