// The objects window's control ids (for WM_COMMAND and WM_NOTIFY) and its own
// messages, shared by the files its code is split into.
#pragma once

#include <windows.h>

namespace ui {

enum : int {
    kFilterId = 200,
    kPlaneId,
    kStepId,
    kTemplateId,
    kCopiesId,
    kRemoveId,
    kHistoryId,
    kListId,
    kPlanId,
    kFindingsId,
    kFixId,
    kFixAllId,
    kShowWarningsId,
    kApplyId,
    kDifferencesId,
    kEndCompareId,
    kFirstBoxId,  // the strip's boxes follow in their order
};

// Posted once for any number of selection changes in a row: the strip and
// the plan follow the selection once.
constexpr UINT kSelectionChanged = WM_APP + 1;

// Posted after a read: the checks run once the list and the plan are shown.
constexpr UINT kFindingsDue = WM_APP + 2;

}  // namespace ui
