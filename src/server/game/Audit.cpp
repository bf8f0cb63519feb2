/*
 * Recomputes each stored player's totals from two sides and reports where they disagree: balances
 * against the ledger, crop tallies against the harvest, payments and automatic sales against crop
 * prices, withdrawal rows against ledger charges. Players are loaded one at a time and share
 * nothing but the fault list. Nothing is repaired: a fault becomes a line of text and the checks
 * go on, so one player can yield several lines.
 */
#include "server/game/Audit.h"

#include <set>

#include "server/game/PlayerTurn.h"

namespace server {

namespace {

// A crop without an entry counts as zero, so sparse maps can be compared without filling them in.
int countOf(const CropCounts& counts, int crop) {
    const auto it = counts.find(crop);
    return it == counts.end() ? 0 : it->second;
}

}  // namespace

std::vector<std::string> Audit::check(Storage& storage, const Content& content) {
    std::vector<std::string> faults;
    for (const auto mid : storage.playerIds()) {
        const std::string who = "player " + std::to_string(mid) + ": ";
        PlayerState s;
        try {
            // A record that fails to load with invalid_argument is itself a fault, and the
            // remaining players are still checked.
            s = storage.loadPlayer(mid);
        } catch (const std::invalid_argument& error) {
            faults.push_back(who + error.what());
            continue;
        }
        for (const auto currency :
             {Currency::money, Currency::redPacket, Currency::yuanbao, Currency::invite}) {
            const std::string name(currencyName(currency));
            const Cents balance = balanceOf(s, currency);
            const Cents booked = storage.ledgerSum(mid, name);
            if (balance != booked)
                faults.push_back(who + name + " " + std::to_string(balance) + " but ledger " +
                                 std::to_string(booked));
            if (balance < 0) faults.push_back(who + name + " negative");
        }

        Cents owed = 0;
        // Gathers crops from all the tallies, so that one present in a single map is still
        // checked. Negative shelf slots hold no crop.
        std::set<int> crops;
        for (const auto* counts : {&s.warehouse, &s.picked, &s.stolen, &s.harvested, &s.paid, &s.autoSold})
            for (const auto& [crop, n] : *counts) crops.insert(crop);
        for (const auto& shelf : s.shelf)
            for (int crop : shelf.crops)
                if (crop >= 0) crops.insert(crop);
        for (int crop : crops) {
            // Must come before the price lookup below, which indexes the crop list directly.
            if (crop < 0 || crop >= static_cast<int>(content.crops().size())) {
                faults.push_back(who + "unknown crop " + std::to_string(crop));
                continue;
            }
            int onShelves = 0;
            for (const auto& shelf : s.shelf)
                for (int slot : shelf.crops) onShelves += slot == crop ? 1 : 0;
            // With 10 harvested, 4 in the warehouse, 3 on shelves and 3 paid for, the sum is 10
            // and the crop balances.
            const int accounted = countOf(s.warehouse, crop) + onShelves + countOf(s.picked, crop) +
                                  countOf(s.stolen, crop) + countOf(s.paid, crop) + countOf(s.autoSold, crop);
            if (accounted != countOf(s.harvested, crop))
                faults.push_back(who + "crop " + std::to_string(crop) + " harvested " +
                                 std::to_string(countOf(s.harvested, crop)) + " but accounted " +
                                 std::to_string(accounted));
            // Checked apart from the sum, where a negative can hide: -2 in the warehouse and 12
            // paid for also make 10.
            for (const auto* counts : {&s.warehouse, &s.picked, &s.stolen, &s.paid, &s.autoSold})
                if (countOf(*counts, crop) < 0)
                    faults.push_back(who + "negative count of crop " + std::to_string(crop));
            // Prices are whole units: 3 paid for at price 2 owe 600 hundredths.
            owed += static_cast<Cents>(countOf(s.paid, crop)) *
                    content.crops()[static_cast<std::size_t>(crop)].price * 100;
        }
        // What the automatic sales took in bounds what their plain and doubled payouts paid.
        Cents autoSoldValue = 0;
        for (const auto& [crop, n] : s.autoSold) {
            if (crop >= 0 && crop < static_cast<int>(content.crops().size()))
                autoSoldValue +=
                    static_cast<Cents>(n) * content.crops()[static_cast<std::size_t>(crop)].price * 100;
        }
        // A doubled payout stands for half its size in takings: 1000 booked as video_auto_sell
        // counts as 500.
        const Cents salePaid = storage.ledgerSum(mid, "money", "auto_sell") +
                               storage.ledgerSum(mid, "money", "video_auto_sell") / 2;
        // A sale still pending counts as if paid. This is an upper limit, so takings not yet paid
        // out are no fault.
        if (salePaid + s.pendingAutoSale > autoSoldValue)
            faults.push_back(who + "automatic-sale payouts " + std::to_string(salePaid) +
                             " exceed the takings " + std::to_string(autoSoldValue));

        const Cents payments = storage.ledgerSum(mid, "money", "pay");
        if (payments != owed)
            faults.push_back(who + "payments " + std::to_string(payments) + " but crops paid for are worth " +
                             std::to_string(owed));

        Cents redPacketOut = 0, inviteOut = 0;
        // Type 0 rows carry the money paid out while their ledger charge is in ingots, so they are
        // not compared.
        for (const auto& row : storage.withdrawals(mid, {0, 1, 2})) {
            if (row.type == 1) redPacketOut += row.amount;
            if (row.type == 2) inviteOut += row.amount;
        }
        // Withdrawals are booked as negative changes, hence the flipped sign.
        if (redPacketOut != -storage.ledgerSum(mid, "red_packet", "withdraw"))
            faults.push_back(who + "red-packet withdrawals differ from their ledger entries");
        if (inviteOut != -storage.ledgerSum(mid, "invite", "withdraw"))
            faults.push_back(who + "invitation withdrawals differ from their ledger entries");
        if (s.pendingAutoSale < 0 || s.pendingUnlockReward < 0)
            faults.push_back(who + "negative pending reward");
    }
    return faults;
}

}  // namespace server
