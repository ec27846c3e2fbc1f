/*
 * Brings the game from process start to the running main state. Awake sets up the process and its
 * helper components, and Start launches the InitClient sequence, which shows the loading window,
 * waits for the tables and then runs InitLogic. The final switch to Main opens the gate in Update,
 * which from then on drives the countdown and the ticked managers.
 */
#include "core/state/launch.h"

#include "core/audio/sound_mgr.h"
#include "core/bus/send.h"
#include "core/framework/co_delegator.h"
#include "core/i18n/language_mgr.h"
#include "core/i18n/settings_mgr.h"
#include "core/inert/grade_mgr.h"
#include "core/inert/score_mgr.h"
#include "core/inert/sign_mgr.h"
#include "core/inert/task_mgr.h"
#include "core/pool/object_pool.h"
#include "core/refdata/ref_data_mgr.h"
#include "core/save/local_save.h"
#include "core/state/battle_mgr.h"
#include "core/state/game_state_mgr.h"
#include "core/time/time_mgr.h"
#include "economy/currency_mgr.h"
#include "economy/island_mgr.h"
#include "economy/upgrade_mgr.h"
#include "expedition/ex_machine_mgr.h"
#include "meta/boost_mgr.h"
#include "meta/ceo_mgr.h"
#include "meta/mission_mgr.h"
#include "meta/my_ad_manager.h"
#include "meta/research_mgr.h"
#include "meta/shop_mgr.h"
#include "meta/tip_mgr.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/template/template_library.h"
#include "units/camera_ctrl.h"
#include "units/truck_mgr.h"
#include "units/tutorial_mgr.h"
#include "units/worker_mgr.h"
#include "world/ground_ctrl.h"
#include "world/island_view_mgr.h"

namespace game {

// Each change is written to the store at once, so the countdown resumes from its last step on the
// next run.
void Launch::SetLeftTime(int value) {
    m_leftTime = value;
    LocalSave::SetInt("LeftTime", value);
}

// Launch replaces the singleton's creation check with its own set-up.
void Launch::Awake() {
    Bind(this);
    platform::Log::Info(" Launch Awake Begin......");
    platform::Log::Info(" TarnFrameWork Version:0.2.7");
    platform::ProcessSettings& settings = platform::Engine::Current().Settings();
    // Number text is locale-independent everywhere; the setting records the intent.
    settings.culture = "en-US";
    settings.sleepTimeout = -1;
    settings.vSyncCount = 1;
    // Start runs its sequence through CoDelegator, so the component has to be attached here first.
    GetNode()->GetOrAddComponent<CoDelegator>();
    GetNode()->GetOrAddComponent<SoundMgr>();
    PrefetchTemplates();
    // The game has a single scene, so surviving scene loads needs nothing more.
}

// The templates the first frames surely load are read on worker threads while the tables
// load: the saved island's world (the key IslandMgr::Init reads), the main window, its top
// bar and the first truck.
void Launch::PrefetchTemplates() {
    // Reads the store directly because IslandMgr is not initialised until the tables are in.
    // Without a saved island the first one is assumed.
    const int savedIsland = platform::Engine::Current().Store().GetInt("IslandID", 1);
    const std::string world = IslandViewMgr::WorldName(IslandViewMgr::WorldStyle(savedIsland));
    platform::TemplateLibrary::Global().Prefetch(
        {"Island/" + world, "ui/Win_MainWindow", "ui/Win_TopDataWindow", "Truck/Truck"});
}

void Launch::Start() { CoDelegator::Instance().StartCo(InitClient(), "InitClient"); }

platform::Sequence Launch::InitClient() {
    RefDataMgr::Instance().InitBasic();
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    platform::SequenceHandle tables = CoDelegator::Instance().StartCo(RefDataMgr::Instance().Init(), "Init");
    // The managers must not be initialised before the table sequence ends. Waiting here gives
    // frames back to the engine, and Update does nothing meanwhile because the battle state is
    // still Wait.
    co_await tables;
    InitLogic();
}

void Launch::InitLogic() {
    LanguageMgr::Instance().Init();
    ObjectPool::Instance().Init();
    BattleMgr::Instance().Init();
    GradeMgr::Instance().Init();
    CurrencyMgr::Instance().Init();
    ScoreMgr::Instance().Init();
    ShopMgr::Instance().Init();
    TaskMgr::Instance().Init();
    SignMgr::Instance().Init();
    SettingsMgr::Instance().Init();
    TutorialMgr::Instance().Init();
    CameraCtrl::Instance().Init();
    CEOMgr::Instance().Init();
    ResearchMgr::Instance().Init();
    UpgradeMgr::Instance().Init();
    MissionMgr::Instance().InitList();
    MissionMgr::Instance().InitMsg();
    TipMgr::Instance().Init();
    TruckMgr::Instance().Init();
    WorkerMgr::Instance().Init();
    IslandMgr::Instance().Init();
    BoostMgr::Instance().Init();
    // Comes after the Init of both IslandMgr and BoostMgr; keep it below the two.
    IslandMgr::Instance().RefreshIslandIncome();
    // Assigned directly, not through SetLeftTime, so loading does not write the value back. A
    // first run starts at 180.
    m_leftTime = LocalSave::GetInt("LeftTime", 180);
    MyAdManager::Instance().Init();
    InitView();
    // Must stay last: it runs BattleMgr::StartBattle, which queries IslandMgr and enables the
    // ticks in Update, so managers and views have to be ready.
    GameStateMgr::Instance().SwitchState(GameState::Main);
}

void Launch::InitView() {
    GroundCtrl::Instance().Init();
    IslandViewMgr::Instance().Init();
    ExMachineMgr::Instance().Init();
    ExMachineMgr::Instance().SetData();
}

void Launch::Update() {
    if (BattleMgr::Instance().state != BattleState::Game) return;
    // At 0 the countdown stops, while the managers below go on ticking.
    if (m_leftTime > 0) {
        // A frame either adds its time or takes a step. With an interval of 1 and frames of 0.25
        // s, five frames bring the timer to 1.25 and the sixth lowers the count.
        if (curTimer > interval) {
            curTimer = 0;
            SetLeftTime(m_leftTime - 1);
        } else {
            curTimer += platform::Engine::Current().Time().deltaTime;
        }
    }
    TimeMgr::Instance().Update();
    TipMgr::Instance().Update();
    CameraCtrl::Instance().Update();
    BoostMgr::Instance().Update();
    ExMachineMgr::Instance().Update();
}

void Launch::SaveData() { Send::SendMsg(SendType::SaveGame, MsgArgs::Empty()); }

void Launch::OnApplicationQuit() {
    SaveData();
    // The flush follows the message so that whatever its receivers store while handling it is
    // included.
    LocalSave::SaveAll();
}

// Losing the focus saves just as quitting does, since an application in the background may be
// ended without a quit call. Regaining it needs no work.
void Launch::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) return;
    SaveData();
    LocalSave::SaveAll();
}

}  // namespace game
