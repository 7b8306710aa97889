// Where "today" and "now" come from. Operations never ask the system for the date: they ask
// the workspace's clock, which tests fix.
#pragma once

namespace brendok {

struct LocalTime {
    int dayNumber = 0;   // days since 30 December 1899
    int secondOfDay = 0; // 0 .. 86399
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime now() const = 0;
    int today() const { return now().dayNumber; }
};

class SystemClock final : public Clock {
public:
    LocalTime now() const override;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(LocalTime time) : m_time(time) {}
    LocalTime now() const override { return m_time; }
    void set(LocalTime time) { m_time = time; }

private:
    LocalTime m_time;
};

} // namespace brendok
