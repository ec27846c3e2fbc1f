// Cash (Gold), diamonds and machine parts. Every set rounds to a whole number
// (halves to even), saves at once and announces the change; cash gains and
// spendings are reported to the missions. It never refuses: callers check funds.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class CurrencyMgr : public Singleton<CurrencyMgr> {
public:
    static constexpr const char* GOLD = "Gold";
    static constexpr const char* DIAMOND_KEY = "Diamond";
    static constexpr const char* PART_KEY = "Part";

    void Init();
    void Clear() {}

    double Gold() const { return m_gold; }
    void SetGold(double value);
    double Diamond() const { return m_diamond; }
    void SetDiamond(double value);
    double Part() const { return m_partd; }
    void SetPart(double value);

    void AddCoin(double value);
    void MinusCoin(double value);
    void AddDiamond(double value) { SetDiamond(m_diamond + value); }
    void MinusDiamond(double value) { SetDiamond(m_diamond - value); }
    void AddPart(double value) { SetPart(m_partd + value); }
    void MinusPart(double value) { SetPart(m_partd - value); }

private:
    double m_gold = 0;
    double m_diamond = 0;
    double m_partd = 0;
};

}  // namespace game
