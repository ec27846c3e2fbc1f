/*
 * Picks the picture from the current island's id before the window opens, and hides the main
 * window's fly reward on opening. The click handler is added and removed with this as its owner,
 * so ClearMsg takes off just this window's handler.
 */
#include "ui/screens/next_world_window.h"

#include <fmt/format.h>

#include "economy/island_mgr.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "ui/screens/main_window.h"

namespace game {

std::string NextWorldWindow::IslandPictureName(int islandID) {
    // Three pictures repeat over the ids, which count from 1: id 4 gives (4 - 1) % 3 + 1 = 1, so
    // w01 again.
    return fmt::format("Icon_show_w{:02d}", (islandID - 1) % 3 + 1);
}

void NextWorldWindow::InitCtrl() {
    btnNextWorld = FindCtrl<platform::Button>("Root/win/Btn_finish", "button");
    imgIsland = FindCtrl<platform::Image>("Root/win/show/icon", "image");
}

void NextWorldWindow::OnPreOpen() {
    if (imgIsland) imgIsland->SetSprite("Atlas/UI/" + IslandPictureName(IslandMgr::Instance().CurIslandID()));
}

void NextWorldWindow::OnOpen() {
    if (MainWindow* main = MainWindow::Instance()) main->HideFlyReward();
}

void NextWorldWindow::InitMsg() {
    if (btnNextWorld) btnNextWorld->AddClick([this] { OnBtnNextWorldClick(); }, this);
}

void NextWorldWindow::ClearMsg() {
    if (btnNextWorld) btnNextWorld->RemoveClicks(this);
}

void NextWorldWindow::OnBtnNextWorldClick() {
    if (MainWindow* main = MainWindow::Instance()) main->ShowBtnNextWorld();
    CloseWindow();
}

}  // namespace game
