// A row of the task table of the inert task feature (never loaded).
#pragma once

#include "core/inert/task_type.h"
#include "core/refdata/ref_base.h"

namespace game {

class RefTask : public RefRecord<RefTask> {
public:
    static constexpr std::string_view kTypeName = "RefTask";
    static constexpr std::string_view kKeyName = "TaskId";

    int TaskId = 0;
    ::game::TaskType TaskType = ::game::TaskType::None;
    int Condition = 0;

    void LoadByLine(const TableRow& row, int lineNumber) override;
};

}  // namespace game
