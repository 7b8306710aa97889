// Reads the campaign operations share: every act and every valid payment, grouped by
// subscriber in one pass each, so that a list of thousands of cases costs two scans.
#pragma once

#include "store/act_row.h"
#include "store/money.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace brendok {

class Workspace;

struct Payment {
    int day = 0;
    Money amount;
};

// The valid documents (not cancelled) of each subscriber: what each took, on its day.
class PaymentsBySubscriber {
public:
    explicit PaymentsBySubscriber(Workspace& ws);
    // What the subscriber's valid documents dated after `day` took.
    Money paidAfter(std::int64_t idab, int day) const;

private:
    std::unordered_map<std::int64_t, std::vector<Payment>> m_payments;
};

// Every act, by subscriber, date and identifier.
std::vector<ActRow> AllActsBySubscriber(Workspace& ws);

// Whether `later` comes after `earlier` in the order acts are issued: date, then identifier.
bool IssuedAfter(const ActRow& later, const ActRow& earlier);

// A place name as the filters compare it: trimmed, capitals, ş and ţ as stored.
std::string PlaceKey(std::string_view name);

} // namespace brendok
