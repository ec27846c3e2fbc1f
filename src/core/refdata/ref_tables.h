// Every table record type in one include.
#pragma once

#include "core/refdata/ref_boost.h"
#include "core/refdata/ref_ceo.h"
#include "core/refdata/ref_ceo_skill.h"
#include "core/refdata/ref_language.h"
#include "core/refdata/ref_mission.h"
#include "core/refdata/ref_research.h"
#include "core/refdata/ref_shop.h"
#include "core/refdata/ref_sign.h"
#include "core/refdata/ref_task.h"
#include "core/refdata/ref_tip_gift.h"
#include "core/refdata/ref_units.h"
#include "core/refdata/ref_upgrade.h"
#include "core/refdata/ref_upgrade_lv_cost.h"
