#include "server/game/PlayerState.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <concepts>
#include <cstdio>
#include <stdexcept>
#include <type_traits>

#include "protocol/wire/RequestBody.h"

namespace server {

// Every stored member once, by its stored name: the text writer and the reader both walk these lists,
// so the two can never disagree. New members go at the end; a stored text without them reads as the
// member's default. Each list takes its type const or not, so the writer and the reader share it.
template <class T, class Stored>
concept StoredAs = std::same_as<std::remove_const_t<T>, Stored>;

template <class Visit, StoredAs<BuildState> Build>
void members(Visit&& visit, Build& b) {
    visit("unlockMax", b.unlockMax);
    visit("use", b.use);
}

template <class Visit, StoredAs<FieldState> Field>
void members(Visit&& visit, Field& f) {
    visit("build", f.build);
    visit("cropIndex", f.cropIndex);
    visit("status", f.status);
    visit("plantTime", f.plantTime);
    visit("ripeSoon", f.ripeSoon);
}

template <class Visit, StoredAs<ShelfState> Shelf>
void members(Visit&& visit, Shelf& shelf) {
    visit("build", shelf.build);
    visit("crops", shelf.crops);
}

template <class Visit, class State>
void stateMembers(Visit&& visit, State& s) {
    visit("mid", s.mid);
    visit("nick", s.nick);
    visit("image", s.image);
    visit("role", s.role);
    visit("level", s.levelHundredths);
    visit("money", s.money);
    visit("red_packet", s.redPacket);
    visit("yuanbao", s.yuanbao);
    visit("invite_balance", s.inviteBalance);
    visit("invite_earned", s.inviteEarned);
    visit("satisfaction", s.satisfaction);
    visit("invite_code", s.inviteCode);
    visit("invite_mid", s.inviteMid);
    visit("first_login_shown", s.firstLoginShown);
    visit("tutorial", s.tutorial);
    visit("tutorial_start", s.tutorialStart);
    visit("activated", s.activated);
    visit("earned_for_inviter", s.earnedForInviter);
    visit("channel", s.channel);
    visit("created", s.createdMs);
    visit("last_active", s.lastActiveMs);
    visit("away", s.awayMs);
    visit("facility", s.facility);
    visit("field", s.field);
    visit("shelf", s.shelf);
    visit("crop", s.crop);
    visit("warehouse", s.warehouse);
    visit("picked", s.picked);
    visit("stolen", s.stolen);
    visit("harvested", s.harvested);
    visit("paid", s.paid);
    visit("auto_sold", s.autoSold);
    visit("day", s.day);
    visit("calls_today", s.callsToday);
    visit("auto_cash_today", s.autoCashToday);
    visit("ripe_soon_today", s.ripeSoonToday);
    visit("daily_progress", s.dailyProgress);
    visit("total_progress", s.totalProgress);
    visit("claimed", s.claimed);
    visit("video_paid_tasks", s.videoPaidTasks);
    visit("total_customer", s.totalCustomer);
    visit("total_call_customer", s.totalCallCustomer);
    visit("total_ad", s.totalAd);
    visit("total_money", s.totalMoney);
    visit("total_login_day", s.totalLoginDay);
    visit("last_login_day", s.lastLoginDay);
    visit("pending_auto_sale", s.pendingAutoSale);
    visit("pending_unlock_reward", s.pendingUnlockReward);
    visit("red_packet_tiers_paid", s.redPacketTiersPaid);
    visit("first_withdraw_done", s.firstWithdrawDone);
}

namespace {

// Writes the state's JSON text directly: a player's text is written on every change, by the one thread
// that commits every player's changes, so it is not built as a document first.
class TextWriter {
  public:
    explicit TextWriter(std::string& out) : text(out) {}

    void operator()(const char* name, const auto& value) {
        text += first_ ? '{' : ',';
        first_ = false;
        text += '"';
        text += name;
        text += "\":";
        write(value);
    }
    void close() { text += first_ ? "{}" : "}"; }

  private:
    void write(bool value) { text += value ? "true" : "false"; }
    void write(int value) { number(value); }
    void write(std::int64_t value) { number(value); }
    void write(const std::string& value) {
        // The stored text must stay readable: a text that is not UTF-8 is refused here, before it is
        // written, as a document would refuse to print it.
        if (!protocol::isValidUtf8(value)) throw std::invalid_argument("player text is not UTF-8");
        text += '"';
        for (const char c : value) {
            switch (c) {
                case '"':
                    text += "\\\"";
                    break;
                case '\\':
                    text += "\\\\";
                    break;
                case '\n':
                    text += "\\n";
                    break;
                case '\r':
                    text += "\\r";
                    break;
                case '\t':
                    text += "\\t";
                    break;
                default:
                    if (static_cast<unsigned char>(c) < 0x20) {
                        char escaped[8];
                        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                        text += escaped;
                    } else {
                        text += c;
                    }
            }
        }
        text += '"';
    }
    // A nested member with a list of its own is an object.
    template <class T>
    requires requires(TextWriter& w, const T& value) { members(w, value); }
    void write(const T& value) {
        TextWriter nested(text);
        members(nested, value);
        nested.close();
    }
    template <class T, std::size_t N>
    void write(const std::array<T, N>& values) {
        sequence(values, [this](const T& value) { write(value); });
    }
    template <class T>
    void write(const std::set<T>& values) {
        sequence(values, [this](const T& value) { write(value); });
    }
    // Maps with number keys are stored as [key, value] pairs.
    template <class K, class V>
    void write(const std::map<K, V>& values) {
        sequence(values, [this](const std::pair<const K, V>& entry) {
            text += '[';
            write(entry.first);
            text += ',';
            write(entry.second);
            text += ']';
        });
    }

    template <class Range, class Each>
    void sequence(const Range& range, Each&& each) {
        text += '[';
        bool first = true;
        for (const auto& value : range) {
            if (!first) text += ',';
            first = false;
            each(value);
        }
        text += ']';
    }
    void number(std::int64_t value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        text.append(digits, end);
    }

    std::string& text;
    bool first_ = true;
};

// Reads what TextWriter wrote (and the texts stored before it, which held the same members in another
// order); a member that is missing or null keeps its default.
class TextReader {
  public:
    explicit TextReader(const nlohmann::json& j) : j_(j) {}

    template <class T>
    void operator()(const char* name, T& out) {
        const auto it = j_.find(name);
        if (it != j_.end() && !it->is_null()) read(*it, out);
    }

  private:
    template <class T>
    static void read(const nlohmann::json& j, T& out) {
        out = j.get<T>();
    }
    template <class T>
    requires requires(TextReader r, T& value) { members(r, value); }
    static void read(const nlohmann::json& j, T& out) { members(TextReader(j), out); }
    template <class T, std::size_t N>
    static void read(const nlohmann::json& j, std::array<T, N>& out) {
        if (!j.is_array()) throw std::invalid_argument("a stored list is not a list");
        for (std::size_t i = 0; i < N && i < j.size(); ++i) read(j[i], out[i]);
    }

    const nlohmann::json& j_;
};

}  // namespace

BuildState& PlayerState::status(int typeIndex) {
    return const_cast<BuildState&>(std::as_const(*this).status(typeIndex));
}

const BuildState& PlayerState::status(int typeIndex) const {
    if (typeIndex >= 0 && typeIndex < kFacilityKinds) return facility[static_cast<std::size_t>(typeIndex)];
    if (typeIndex >= 7 && typeIndex < 7 + kFieldCount)
        return field[static_cast<std::size_t>(typeIndex - 7)].build;
    if (typeIndex >= 13 && typeIndex < 13 + kShelfCount)
        return shelf[static_cast<std::size_t>(typeIndex - 13)].build;
    if (typeIndex == kCropTypeIndex) return crop;
    throw std::out_of_range("type index " + std::to_string(typeIndex));
}

std::string writeState(const PlayerState& state) {
    std::string text;
    text.reserve(2048);
    TextWriter writer(text);
    stateMembers(writer, state);
    writer.close();
    return text;
}

PlayerState readState(const std::string& text) {
    try {
        const auto j = nlohmann::json::parse(text);
        if (!j.is_object()) throw std::invalid_argument("player state is not an object");
        PlayerState state;
        stateMembers(TextReader(j), state);
        return state;
    } catch (const nlohmann::json::exception& error) {
        throw std::invalid_argument(std::string("player state unreadable: ") + error.what());
    }
}

}  // namespace server
