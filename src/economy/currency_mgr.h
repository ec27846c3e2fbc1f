// Cash, diamonds and machine parts.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class CurrencyMgr : public Singleton<CurrencyMgr> {
public:
    void Init() {}
    double Gold() const { return m_gold; }
    double Diamond() const { return m_diamond; }
    double Part() const { return m_partd; }

private:
    double m_gold = 0;
    double m_diamond = 0;
    double m_partd = 0;
};

}  // namespace game
