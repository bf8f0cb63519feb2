/*
 * Exercises GameUtil's stateless helpers, from digests and time text to enum parsing, epoch
 * conversion, random picks and QR pictures. Time and randomness come from sources bound through
 * static pointers, so tests bind a manual clock or a seeded generator to get fixed results. Those
 * sources are locals of the test, so they are unbound before the test ends; otherwise later calls
 * would use a dead object. Conversions of local times depend on the bound clock's offset, so the
 * clock has to be bound first.
 */
#include "game/data/GameUtil.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ManualClock.h"
#include "engine/core/SeededRandom.h"
#include "engine/qr/QrCode.h"
#include "game/frame/GameAsset.h"
#include "game/frame/GameAudioType.h"

namespace game {
namespace {

TEST(GameUtilTest, Md5IsTheDigestOfTheCompactBodyText) {
    protocol::Json params = protocol::Json::object();
    params["mid"] = 12;
    // Stored from a float on purpose: widened to double it would print as 0.30000001192092896 and
    // change the digest.
    params["money"] = 0.3f;
    params["name"] = "菜";
    // The exact bytes {"mid":12,"money":0.3,"name":"菜"}: insertion order, shortest float, UTF-8.
    EXPECT_EQ(GameUtil::md5(params), "877B5D158D649A7DCF7F939491A03610");
    // The overload taking a pointer gives the same digest, written in capital hex digits.
    EXPECT_EQ(GameUtil::md5(&params), "877B5D158D649A7DCF7F939491A03610");
}

TEST(GameUtilTest, Md5OfNoParametersIsEmpty) {
    // An empty object, a JSON null and a null pointer all give empty text instead of a digest of
    // "{}" or "null".
    EXPECT_EQ(GameUtil::md5(protocol::Json::object()), "");
    EXPECT_EQ(GameUtil::md5(protocol::Json()), "");
    EXPECT_EQ(GameUtil::md5(nullptr), "");
}

TEST(GameUtilTest, GetMSTime) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Fractions are dropped, so 59.9 stays 00:59. Minutes aren't folded into hours: 7260 s is 121
    // minutes. Negative times and NaN show as 00:00.
    const Case cases[] = {
        {0.0f, "00:00"},     {59.9f, "00:59"},
        {60.0f, "01:00"},    {307.0f, "05:07"},
        {7260.0f, "121:00"}, {3599.99f, "59:59"},
        {-0.02f, "00:00"},   {std::numeric_limits<float>::quiet_NaN(), "00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameUtil::getMSTime(c.seconds), c.text) << c.seconds;
    }
    // An endless time is capped rather than overflowing into a negative count.
    EXPECT_NE(GameUtil::getMSTime(std::numeric_limits<float>::infinity()).front(), '-');
}

TEST(GameUtilTest, ToEnumReadsNamesAndNumbers) {
    EXPECT_EQ(GameUtil::toEnum<GameAsset>("AlertCrop"), GameAsset::AlertCrop);
    EXPECT_EQ(static_cast<int>(GameUtil::toEnum<GameAsset>("AlertCrop")), 27);
    EXPECT_EQ(GameUtil::toEnum<GameAsset>("InviteQRCode"), GameAsset::InviteQRCode);
    // Text made of digits is taken as the numeric value, so 27 finds the same entry as its name.
    EXPECT_EQ(GameUtil::toEnum<GameAsset>("27"), GameAsset::AlertCrop);
    EXPECT_EQ(GameUtil::toEnum<GameAudioType>("auto_call"), GameAudioType::auto_call);
    EXPECT_EQ(GameUtil::toEnum<GameAudioType>("15"), GameAudioType::drawSuccess);
    // Anything else is the value 0, even where 0 names no asset.
    for (const char* text : {"NoSuchPage", "alertCrop", "AlertCrop ", "", "12abc", "99999999999"}) {
        EXPECT_EQ(static_cast<int>(GameUtil::toEnum<GameAsset>(text)), 0) << text;
    }
    // For sounds, 0 is a real entry, so a caller can't tell an unknown name from a request for bg.
    EXPECT_EQ(GameUtil::toEnum<GameAudioType>("Click"), GameAudioType::bg);
}

TEST(GameUtilTest, ConvertDateTimeIntCountsFromTheEpochInUtc) {
    // The arguments are the UTC start in milliseconds and the zone offset in seconds, here eight
    // hours east.
    engine::ManualClock clock(0, 8 * 3600);
    GameUtil::bindClock(&clock);
    const auto oneSecond = DateTime::fromFields({1970, 1, 1, 0, 0, 1, 0}, DateTime::Kind::Utc);
    EXPECT_EQ(GameUtil::ConvertDateTimeInt(oneSecond, TimeType::millSeconds), 1000);
    // The same instant on a clock eight hours east.
    const auto localOneSecond = DateTime::fromFields({1970, 1, 1, 8, 0, 1, 0}, DateTime::Kind::Local);
    // 08:00:01 local minus the 8 hour offset is 00:00:01 UTC, hence 1000 ms again.
    EXPECT_EQ(GameUtil::ConvertDateTimeInt(localOneSecond, TimeType::millSeconds), 1000);

    struct Case {
        std::int64_t utcMillis;
        TimeType type;
        std::int64_t expected;
    };
    // Whole units are counted and the rest dropped: 1,717,171,717 s / 60 = 28,619,528 minutes with
    // 37 s left over. For -1,500 ms, rounding down would give -2 seconds and -1 day where -1 and 0
    // are expected. A unit outside the enum gives 0.
    const Case cases[] = {
        {1'717'171'717'171, TimeType::seconds, 1'717'171'717},
        {1'717'171'717'171, TimeType::minutes, 28'619'528},
        {1'717'171'717'171, TimeType::hours, 476'992},
        {1'717'171'717'171, TimeType::days, 19'874},
        {-1'500, TimeType::seconds, -1},  // truncated toward zero
        {-1'500, TimeType::days, 0},
        {1'000, static_cast<TimeType>(9), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameUtil::ConvertDateTimeInt(DateTime::utc(c.utcMillis), c.type), c.expected)
            << c.utcMillis << " in unit " << static_cast<int>(c.type);
    }
    GameUtil::bindClock(nullptr);
}

TEST(GameUtilTest, ServerTimesBecomeLocalTimesWithThePresentOffset) {
    engine::ManualClock clock(1'700'000'000'000, -5 * 3600);
    GameUtil::bindClock(&clock);

    // Five hours before the epoch is 19:00 on 31 December 1969, so the year, month and day change
    // as well as the hour.
    const DateTime local = GameUtil::convertIntDateTime(0);
    EXPECT_FALSE(local.isUtc());
    const auto fields = local.fields();
    EXPECT_EQ(fields.year, 1969);
    EXPECT_EQ(fields.month, 12);
    EXPECT_EQ(fields.day, 31);
    EXPECT_EQ(fields.hour, 19);

    const std::int64_t stamp = 1'717'171'717'171;
    // The offset added when making the local time is taken off again on the way back, so the stamp
    // survives unchanged.
    EXPECT_EQ(GameUtil::ConvertDateTimeInt(GameUtil::convertIntDateTime(stamp), TimeType::millSeconds),
              stamp);
    EXPECT_EQ(GameUtil::ConvertDateTimeInt(GameUtil::now(), TimeType::seconds), 1'700'000'000);
    // A local DateTime's millis() already includes the offset, 18,000,000 ms less than UTC here.
    // Raw millis of local and UTC values must not be mixed; ConvertDateTimeInt accounts for the
    // kind.
    EXPECT_EQ(GameUtil::now().millis(), 1'700'000'000'000 - 5 * 3600 * 1000);
    EXPECT_EQ(GameUtil::utcNow(), DateTime::utc(1'700'000'000'000));
    GameUtil::bindClock(nullptr);
}

TEST(GameUtilTest, DateTimeFieldsRoundTrip) {
    const DateTime::Fields leapDay{2024, 2, 29, 23, 59, 58, 999};
    const auto time = DateTime::fromFields(leapDay, DateTime::Kind::Utc);
    // This instant lies 1,001 ms before 1 March 2024 at 00:00 UTC, which is 1,709,251,200,000.
    EXPECT_EQ(time.millis(), 1'709'251'198'999);
    const auto back = time.fields();
    EXPECT_EQ((std::vector<int>{back.year, back.month, back.day, back.hour, back.minute, back.second,
                                back.millisecond}),
              (std::vector<int>{2024, 2, 29, 23, 59, 58, 999}));
    // Times before the epoch round down to the earlier second, giving second 59 plus 500 ms and no
    // negative fields.
    const auto beforeEpoch = DateTime::utc(-500).fields();
    EXPECT_EQ((std::vector<int>{beforeEpoch.year, beforeEpoch.second, beforeEpoch.millisecond}),
              (std::vector<int>{1969, 59, 500}));
}

TEST(GameUtilTest, RandomStringsUseDigitsAndCapitals) {
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Two generators with the same seed have to produce the same string when bound in turn.
    engine::SeededRandom first(42), second(42);
    GameUtil::bindRandom(&first);
    const std::string a = GameUtil::randomString(2000);
    GameUtil::bindRandom(&second);
    EXPECT_EQ(GameUtil::randomString(2000), a);  // repeatable under a seed
    // Unbinding brings back a default source, which the unseeded strings below use.
    GameUtil::bindRandom(nullptr);

    ASSERT_EQ(a.size(), 2000u);
    EXPECT_EQ(a.find_first_not_of(alphabet), std::string::npos);
    // With 2000 draws from 36 characters, each is expected about 55 times, and the fixed seed
    // keeps the outcome from varying between runs.
    EXPECT_EQ(std::set<char>(a.begin(), a.end()).size(), alphabet.size());  // every character turns up

    const std::string unseeded = GameUtil::randomString(16);
    EXPECT_EQ(unseeded.size(), 16u);
    EXPECT_EQ(unseeded.find_first_not_of(alphabet), std::string::npos);
    // Two strings of 16 characters from 36 have a negligible chance of matching.
    EXPECT_NE(GameUtil::randomString(16), unseeded);
    // A length of zero or less gives empty text.
    EXPECT_EQ(GameUtil::randomString(0), "");
    EXPECT_EQ(GameUtil::randomString(-4), "");
}

TEST(GameUtilTest, RandomTipDrawsFromTheList) {
    engine::SeededRandom rd(7);
    const std::vector<std::string> none;
    const std::vector<std::string> one{"老板好"};
    const std::vector<std::string> three{"新鲜", "便宜点", "来两斤"};
    // The list can be passed as a pointer or by reference; a null pointer and an empty list both
    // yield empty text.
    EXPECT_EQ(GameUtil::randomTip(rd, nullptr), "");
    EXPECT_EQ(GameUtil::randomTip(rd, none), "");
    EXPECT_EQ(GameUtil::randomTip(rd, one), "老板好");
    std::set<std::string> drawn;
    // 200 draws from three tips, with a fixed seed, are enough for every tip to turn up.
    for (int i = 0; i < 200; ++i) drawn.insert(GameUtil::randomTip(rd, three));
    EXPECT_EQ(drawn, std::set<std::string>(three.begin(), three.end()));
}

TEST(GameUtilTest, QrPictureOfTheShareLink) {
    const std::string link = "https://example.invalid/invite?code=AB12CD";
    const auto pixels = GameUtil::Encode(link, 256, 256);
    ASSERT_EQ(pixels.size(), 256u * 256u);
    std::size_t dark = 0;
    for (std::uint32_t pixel : pixels) {
        ASSERT_TRUE(pixel == engine::qrDark || pixel == engine::qrLight);
        dark += pixel == engine::qrDark;
    }
    // Wide limits, about 13,107 to 52,428 dark pixels of 65,536, catch a blank or solid picture
    // without depending on the exact pattern.
    EXPECT_GT(dark, pixels.size() / 5);
    EXPECT_LT(dark, pixels.size() * 4 / 5);
    EXPECT_EQ(pixels.front(), engine::qrLight);  // quiet zone

    const engine::Bitmap picture = GameUtil::creatQr(link, 256, 256);
    ASSERT_TRUE(picture.valid());
    ASSERT_EQ(picture.width, 256);
    ASSERT_EQ(picture.height, 256);
    // Samples pixels across the picture. Encode's array is row by row, so (x, y) is at y * 256 +
    // x, and a swapped axis would show up here.
    for (int y = 0; y < 256; y += 5) {
        for (int x = 0; x < 256; x += 3) {
            ASSERT_EQ(picture.at(x, y),
                      pixels[static_cast<std::size_t>(y) * 256 + static_cast<std::size_t>(x)])
                << x << "," << y;
        }
    }
    EXPECT_NE(GameUtil::Encode(link + "X", 256, 256), pixels);
}

TEST(GameUtilTest, QrOfNothingOrAtNoSizeIsHarmless) {
    // A zero or negative side gives a valid bitmap with no area.
    const engine::Bitmap none = GameUtil::creatQr("https://example.invalid", 0, -3);
    EXPECT_TRUE(none.valid());
    EXPECT_EQ(none.width * none.height, 0);
    const engine::Bitmap blank = GameUtil::creatQr("", 64, 32);
    ASSERT_TRUE(blank.valid());
    EXPECT_EQ(blank.at(10, 10), engine::qrLight);
}

}  // namespace
}  // namespace game
