// Buttons, focus navigation by keys and pads, sliders, scroll views and layout groups, headless.
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "tests/ui/UiFixture.h"

namespace kx {
namespace {

// This is only the inside of an "axes" array, since Bind() adds the brackets round it. Entries
// that share a name, such as the two for "Horizontal", feed one axis from the keys and from the
// stick. The high gravity and sensitivity let a key swing its axis fully within one frame, which
// the tests need because they press for one Frame() and release in the next.
constexpr const char* kNavigation =
    R"({"name": "Horizontal", "negative": ["LeftArrow"], "positive": ["RightArrow"], "gravity": 1000, "sensitivity": 1000},
       {"name": "Horizontal", "gamepadAxis": "LeftX", "dead": 0.19},
       {"name": "Vertical", "negative": ["DownArrow"], "positive": ["UpArrow"], "gravity": 1000, "sensitivity": 1000},
       {"name": "Vertical", "gamepadAxis": "LeftY", "dead": 0.19, "invert": true},
       {"name": "D-Pad Horizontal", "negative": ["GamepadDpadLeft"], "positive": ["GamepadDpadRight"], "gravity": 1000, "sensitivity": 1000},
       {"name": "Submit", "positive": ["Return", "GamepadA"], "gravity": 1000, "sensitivity": 1000})";

// Buttons made here write their events as "Name.event" into one shared list, in the order they
// fire, so a test can check the order across several buttons as well as the events of one.
class WidgetTest : public test::UiTest {
protected:
    // The base goes first: it resets the world and the input, so bindings or a canvas made before
    // it would not last.
    void SetUp() override {
        UiTest::SetUp();
        Bind(kNavigation);
        canvas = MakeCanvas();
    }
    // A button 100 x 50 centred at a canvas point, counting its events.
    Button* MakeButton(const std::string& name, Vec2 centre, GameObject* parent = nullptr) {
        // Both anchors sit at the parent's bottom left and the pivot is the middle by default, so
        // the anchored position is the button's centre. A button at {200, 200} covers x from 150
        // to 250 and y from 175 to 225.
        RectTransform* rt =
            MakeRect(name, parent ? parent : canvas->gameObject(), {0, 0}, {0, 0}, centre, {100, 50});
        rt->gameObject()->AddComponent<UiImage>();
        Button* b = rt->gameObject()->AddComponent<Button>();
        // The name is captured by copy because the listeners run long after this call has
        // returned. They also hold the fixture itself, whose event list outlives the world reset
        // in TearDown().
        b->onClick.AddListener([this, name] { events.push_back(name + ".click"); });
        b->onPointerEnter.AddListener([this, name] { events.push_back(name + ".enter"); });
        b->onPointerExit.AddListener([this, name] { events.push_back(name + ".exit"); });
        b->onPointerDown.AddListener([this, name] { events.push_back(name + ".down"); });
        b->onPointerUp.AddListener([this, name] { events.push_back(name + ".up"); });
        return b;
    }
    // Swapping hands over the events and leaves the list empty, so each check sees just what
    // happened since the one before. A test that doesn't care about earlier events calls it and
    // drops the result.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
    static void Key(KeyCode k, bool down) { Dev().OnKey(k, down); }
    // An empty string stands for no selection, so tests can compare names without handling null.
    static std::string Selected() {
        GameObject* g = UiSystem::selected();
        return g ? g->name() : "";
    }
    Canvas* canvas = nullptr;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// A click needs the press and the release on the same button. The exit, enter and up events are
// still reported when the pointer slides away in between.
TEST_F(WidgetTest, PointerEntersPressesAndClicksOnlyWhenReleasedOverTheSameButton) {
    Button* play = MakeButton("Play", {200, 200});
    MakeButton("Quit", {400, 200});
    Frame();
    MouseAt({200, 200});
    Frame();
    EXPECT_EQ(Take(), (Events{"Play.enter"}));
    EXPECT_EQ(play->state(), Selectable::State::Highlighted);
    MouseButton(true);
    Frame();
    EXPECT_EQ(Take(), (Events{"Play.down"}));
    EXPECT_EQ(play->state(), Selectable::State::Pressed);
    // Pressing a button with the pointer also gives it the focus that keys and pads move from.
    EXPECT_EQ(Selected(), "Play");
    MouseButton(false);
    Frame();
    EXPECT_EQ(Take(), (Events{"Play.up", "Play.click"}));
    // Down on one, up over the other: no click anywhere.
    MouseButton(true);
    Frame();
    MouseAt({400, 200});
    Frame();
    MouseButton(false);
    Frame();
    // The release goes to Play, which took the press, though the pointer is over Quit by then.
    // Quit gets its enter while the button is still held, but no up and no click.
    EXPECT_EQ(Take(), (Events{"Play.down", "Play.exit", "Quit.enter", "Play.up"}));
    // Outside every button.
    MouseAt({800, 600});
    Frame();
    EXPECT_EQ(Take(), (Events{"Quit.exit"}));
}

// With the mouse standing in for a finger, a position alone means nothing: the enter comes with
// the press, and the exit follows the lift without any movement.
TEST_F(WidgetTest, AFingerTapsButtonsAndHoversNothingOnceLifted) {
    MakeButton("Fire", {200, 200});
    Input::SetMouseAsTouch(true);  // a phone: the left button is a finger
    Frame();
    MouseAt({200, 200});
    Frame();
    EXPECT_TRUE(Take().empty()) << "no finger down, nothing under it";
    MouseButton(true);
    Frame();
    MouseButton(false);
    Frame();
    Frame();
    EXPECT_EQ(Take(), (Events{"Fire.enter", "Fire.down", "Fire.up", "Fire.click", "Fire.exit"}));
}

// Each finger is its own pointer: one held on a button does not stop another pressing and clicking
// the next, and lifting one ends only its own press.
TEST_F(WidgetTest, TwoFingersPressAndClickTwoButtonsAtOnce) {
    Button* left = MakeButton("Left", {200, 200});
    Button* right = MakeButton("Right", {600, 200});
    Frame();
    // The first argument is the same for every touch here; the id in the second is what tells one
    // finger from another.
    const auto finger = [](int64_t id, TouchEvent e, Vec2 at) { Dev().OnTouch(7, id, e, at); };
    finger(0, TouchEvent::Down, {200, 200});
    Frame();
    EXPECT_EQ(Take(), (Events{"Left.enter", "Left.down"}));
    finger(1, TouchEvent::Down, {600, 200});
    Frame();
    EXPECT_EQ(Take(), (Events{"Right.enter", "Right.down"}));
    EXPECT_EQ(left->state(), Selectable::State::Pressed);
    EXPECT_EQ(right->state(), Selectable::State::Pressed);
    // The second finger lifts: its click alone; the first still holds its button.
    finger(1, TouchEvent::Up, {600, 200});
    Frame();
    EXPECT_EQ(Take(), (Events{"Right.up", "Right.click", "Right.exit"}));
    // Right's release and exit must leave Left's press alone, so the press state has to be kept
    // per finger and not once for the whole interface.
    EXPECT_EQ(left->state(), Selectable::State::Pressed);
    // A new finger takes the free id again and starts afresh: sliding off its button, no click.
    finger(2, TouchEvent::Down, {600, 200});
    Frame();
    finger(2, TouchEvent::Move, {900, 500});
    Frame();
    finger(2, TouchEvent::Up, {900, 500});
    Frame();
    // The exit comes before the up because the finger slid off first. The up still reaches Right,
    // which took the press, but without a click.
    EXPECT_EQ(Take(), (Events{"Right.enter", "Right.down", "Right.exit", "Right.up"}));
    // The first slides off its button and lifts: no click.
    finger(0, TouchEvent::Move, {200, 400});
    Frame();
    finger(0, TouchEvent::Up, {200, 400});
    Frame();
    EXPECT_EQ(Take(), (Events{"Left.exit", "Left.up"}));
    EXPECT_EQ(UiSystem::hovered(), nullptr);
}

// While the game holds the cursor for looking round, a click fires the weapon: the hidden
// pointer must not press what happens to lie under it.
TEST_F(WidgetTest, AHeldCursorHoversAndClicksNothingUntilItIsFreed) {
    MakeButton("Pause", {200, 200});
    MouseAt({200, 200});
    Frame();
    EXPECT_EQ(Take(), (Events{"Pause.enter"}));
    // The mouse doesn't move in this test after the first frame: locking the cursor is what ends
    // the hover, and freeing it brings the enter back at the same spot.
    Input::SetCursorLocked(true);
    Frame();
    MouseButton(true);
    Frame();
    MouseButton(false);
    Frame();
    EXPECT_EQ(Take(), (Events{"Pause.exit"}));
    Input::SetCursorLocked(false);
    Frame();
    EXPECT_EQ(Take(), (Events{"Pause.enter"}));
}

TEST_F(WidgetTest, AButtonThatIsNotInteractableIgnoresClicksSubmitAndPressAndShowsDisabled) {
    Button* b = MakeButton("Shop", {200, 200});
    b->interactable = false;
    // Without a fade the tint takes its target colour at once, so the exact colour can be compared
    // after a frame or two.
    b->fadeDuration = 0;
    Frame();
    Frame();
    EXPECT_EQ(b->state(), Selectable::State::Disabled);
    EXPECT_EQ(b->GetComponent<UiImage>()->tint(), b->disabledColor);
    MouseAt({200, 200});
    MouseButton(true);
    Frame();
    MouseButton(false);
    Frame();
    // A disabled button still reports the raw pointer events; what it withholds is the click, and
    // below also the focus and the programmatic press.
    EXPECT_EQ(Take(), (Events{"Shop.enter", "Shop.down", "Shop.up"}));
    EXPECT_EQ(Selected(), "");  // never focused
    EXPECT_FALSE(b->Press());
    EXPECT_FALSE(UiSystem::PressButton("Shop"));
    b->interactable = true;
    Frame();
    EXPECT_EQ(b->GetComponent<UiImage>()->tint(), b->highlightedColor);  // the pointer is still over it
    // Both a bare name and a path find the button. The call clicks it directly, so the list gets
    // the click without a down or an up.
    EXPECT_TRUE(UiSystem::PressButton("Canvas/Shop"));
    EXPECT_EQ(Take(), (Events{"Shop.click"}));
}

TEST_F(WidgetTest, ATestPressesButtonsByNameOrPathAndHiddenOnesAreNotFound) {
    GameObject* pause = GameObject::Create("PausePanel", canvas->gameObject());
    MakeButton("PauseResumeButton", {600, 300}, pause);
    EXPECT_TRUE(UiSystem::PressButton("PauseResumeButton"));
    // The path may start at any parent: this one leaves out the canvas.
    EXPECT_TRUE(UiSystem::PressButton("PausePanel/PauseResumeButton"));
    EXPECT_EQ(Take(), (Events{"PauseResumeButton.click", "PauseResumeButton.click"}));
    // Only the parent is switched off, yet the button counts as hidden. The failed search also
    // logs one entry, captured here so that it can be counted.
    pause->SetActive(false);
    Log::StartCapture();
    EXPECT_FALSE(UiSystem::PressButton("PauseResumeButton"));
    ASSERT_EQ(Log::StopCapture().size(), 1u);
    EXPECT_TRUE(Take().empty());
}

// Each step presses for one frame and releases for the next, so that every press counts as a new
// one and the repeat of a held key plays no part.
TEST_F(WidgetTest, KeysMoveFocusToTheNearestButtonInTheirDirectionAndEnterPresses) {
    // A B C
    // D   E
    Button* a = MakeButton("A", {200, 500});
    MakeButton("B", {400, 500});
    MakeButton("C", {600, 500});
    MakeButton("D", {200, 300});
    MakeButton("E", {600, 300});
    Frame();
    Key(KeyCode::RightArrow, true);
    Frame();
    Key(KeyCode::RightArrow, false);
    Frame();
    EXPECT_EQ(Selected(), "") << "no screen named its first element";
    // Until a first element is named, a direction key with no focus does nothing. Afterwards the
    // first press only puts the focus on that element and doesn't move past it, which is why the
    // first step expects A and not B.
    UiSystem::SetFirstSelected(a->gameObject());
    struct Step {
        KeyCode key;
        const char* selected;
    } steps[] = {
        {KeyCode::RightArrow, "A"},  // nothing focused: the first element takes focus
        {KeyCode::RightArrow, "B"}, {KeyCode::RightArrow, "C"},
        {KeyCode::RightArrow, "C"},  // nothing further
        {KeyCode::DownArrow, "E"},  {KeyCode::LeftArrow, "D"},
        {KeyCode::UpArrow, "A"},    {KeyCode::DownArrow, "D"},
        {KeyCode::RightArrow, "E"},
    };
    // The last step shows that direction counts as well as distance. From D at {200, 300}, B lies
    // about 283 units off on the diagonal and E 400 units straight ahead, yet Right goes to E.
    for (const Step& s : steps) {
        Key(s.key, true);
        Frame();
        Key(s.key, false);
        Frame();
        EXPECT_EQ(Selected(), s.selected) << KeyCodeName(s.key);
    }
    Take();
    Key(KeyCode::Return, true);
    Frame();
    Key(KeyCode::Return, false);
    Frame();
    // Submitting with a key gives the click alone, without the pointer's down and up.
    EXPECT_EQ(Take(), (Events{"E.click"}));
}

TEST_F(WidgetTest, HeldDirectionsRepeatAfterADelayAndThePadMovesFocusToo) {
    // The buttons stand in one row, 110 apart and 100 wide: B0 is centred at x = 80 and B9 at
    // 1070. The row's size before each insertion serves as the index.
    std::vector<Button*> row;
    for (const char* name : {"B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9"})
        row.push_back(MakeButton(name, {80.0f + 110.0f * float(row.size()), 300}));
    UiSystem::SetFirstSelected(row[0]->gameObject());
    Frame();
    Key(KeyCode::RightArrow, true);
    Frame();                               // selects B0
    // Frame() steps 1/60 s, so 29 frames make 0.483 s and the next one reaches 0.5 s. From then on
    // a repeat comes every 0.1 s, or six frames, and 12 more frames go from B1 to B3.
    for (int f = 0; f < 29; ++f) Frame();  // just under half a second held
    EXPECT_EQ(Selected(), "B0");
    Frame();  // 0.5 s: the first repeat
    EXPECT_EQ(Selected(), "B1");
    for (int f = 0; f < 12; ++f) Frame();  // 0.2 s more: two repeats
    EXPECT_EQ(Selected(), "B3");
    Key(KeyCode::RightArrow, false);
    Frame();
    // The pad's stick beyond the threshold, then the d-pad, then A.
    Dev().OnControllerAdded(0);
    Dev().OnControllerAxis(0, GamepadAxis::LeftX, 0.9f);
    Frame();
    EXPECT_EQ(Selected(), "B4");
    // 0.3 is still past the dead zone of 0.19 in the bindings, so it is the navigation's own,
    // higher threshold that counts the stick as released. The d-pad's press after it is then a new
    // move.
    Dev().OnControllerAxis(0, GamepadAxis::LeftX, 0.3f);  // under the threshold: released
    Frame();
    Dev().OnControllerButton(0, KeyCode::GamepadDpadLeft, true);
    Frame();
    Dev().OnControllerButton(0, KeyCode::GamepadDpadLeft, false);
    Frame();
    EXPECT_EQ(Selected(), "B3");
    Take();
    Dev().OnControllerButton(0, KeyCode::GamepadA, true);
    Frame();
    EXPECT_EQ(Take(), (Events{"B3.click"}));
}

TEST_F(WidgetTest, NavigationFollowsExplicitNeighboursSkipsDisabledAndCanBeTurnedOff) {
    Button* a = MakeButton("A", {200, 500});
    Button* b = MakeButton("B", {400, 500});
    Button* c = MakeButton("C", {600, 500});
    Button* far = MakeButton("Far", {1000, 100});
    Frame();
    UiSystem::SetSelected(a->gameObject());
    // B is nearer to A, but a disabled button is passed over, so Right reaches C.
    b->interactable = false;
    EXPECT_EQ(a->FindSelectableOnMove(MoveDirection::Right), c);
    a->navigation = NavigationMode::Explicit;
    a->selectOnRight = far;
    EXPECT_EQ(a->FindSelectableOnMove(MoveDirection::Right), far);
    // In explicit mode only the neighbours that were set count; there is no falling back to a
    // search by position.
    EXPECT_EQ(a->FindSelectableOnMove(MoveDirection::Left), nullptr);
    a->navigation = NavigationMode::Vertical;
    // Vertical mode allows up and down only, so Right finds nothing although buttons stand there.
    EXPECT_EQ(a->FindSelectableOnMove(MoveDirection::Right), nullptr);
    a->navigation = NavigationMode::Automatic;
    UiSystem::SetNavigationEnabled(false);
    Key(KeyCode::RightArrow, true);
    Frame();
    EXPECT_EQ(Selected(), "A");
    // Explicit neighbours written in data are found by path when the element starts.
    Button* d = MakeButton("D", {200, 300});
    d->navigation = NavigationMode::Explicit;
    // The path is set before the first Frame(), as it is looked up when the element starts. A
    // stands straight above D and would be the natural choice by position, so getting C shows that
    // the path was used.
    d->selectOnUpPath = "Canvas/C";
    Frame();
    EXPECT_EQ(d->FindSelectableOnMove(MoveDirection::Up), c);
}

TEST_F(WidgetTest, SlidersClampRoundAndStepAlongTheirDirection) {
    // The slider is 200 wide and centred at x = 300, so it runs from 200 to 400; the pointer
    // checks at the end rely on this.
    RectTransform* rt = MakeRect("Sensitivity", canvas->gameObject(), {0, 0}, {0, 0}, {300, 300}, {200, 20});
    rt->gameObject()->AddComponent<UiImage>();  // what the pointer hits
    RectTransform* fill = MakeRect("Fill", rt->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Slider* s = rt->gameObject()->AddComponent<Slider>();
    s->fillRect = fill;
    s->minValue = 1;
    s->maxValue = 5;
    std::vector<float> heard;
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    struct Case {
        float set, value;
    } cases[] = {{3, 3}, {9, 5}, {-2, 1}, {2.5f, 2.5f}};
    // Values outside 1 to 5 are clamped before they are stored and reported: 9 is heard as 5 and
    // -2 as 1.
    for (const Case& k : cases) {
        s->SetValue(k.set);
        EXPECT_FLOAT_EQ(s->value(), k.value) << k.set;
    }
    EXPECT_EQ(heard, (std::vector<float>{3, 5, 1, 2.5f}));
    // The share is measured from the minimum: (2.5 - 1) / (5 - 1) = 0.375, which makes the fill 75
    // wide.
    EXPECT_FLOAT_EQ(fill->CanvasRect().width, 200 * 0.375f);  // the fill follows
    s->SetValue(2.5f);
    EXPECT_EQ(heard.size(), 4u);  // no change, nothing heard
    s->wholeNumbers = true;
    s->SetValue(3.6f);
    EXPECT_FLOAT_EQ(s->value(), 4);
    // Navigation along the slider steps the value; across it moves focus.
    EXPECT_TRUE(s->OnMove(MoveDirection::Right));
    EXPECT_FLOAT_EQ(s->value(), 5);
    // At the end of its range the slider still returns true: it has used the move, so the focus
    // doesn't jump away when the player keeps pushing. False, as for Up below, leaves the move to
    // the navigation.
    EXPECT_TRUE(s->OnMove(MoveDirection::Right));
    EXPECT_FLOAT_EQ(s->value(), 5);
    EXPECT_FALSE(s->OnMove(MoveDirection::Up));
    s->wholeNumbers = false;
    // Without whole numbers a step is a tenth of the range: 4 / 10 = 0.4, from 5 down to 4.6. With
    // whole numbers the step above was 1.
    s->OnMove(MoveDirection::Left);
    EXPECT_FLOAT_EQ(s->value(), 4.6f);
    // The pointer sets it where it goes down and drags it.
    Frame();
    MouseAt({250, 300});
    MouseButton(true);
    Frame();
    // x = 250 is a quarter of the way from 200 to 400, so the value is 1 + 0.25 * 4 = 2.
    EXPECT_FLOAT_EQ(s->value(), 2);
    MouseAt({500, 300});  // beyond the end
    Frame();
    EXPECT_FLOAT_EQ(s->value(), 5);
    MouseButton(false);
    Frame();
}

TEST_F(WidgetTest, ScrollViewsKeepTheirContentInside) {
    // The view covers y from 100 to 400. The content hangs from its top left corner and is 900
    // high, which leaves 900 - 300 = 600 to scroll: its top edge may lie between 400, the start,
    // and 1000, the end.
    RectTransform* view =
        MakeRect("List", canvas->gameObject(), {0, 0}, {0, 0}, {100, 100}, {200, 300}, {0, 0});
    view->gameObject()->AddComponent<UiImage>();
    RectTransform* content =
        MakeRect("Content", view->gameObject(), {0, 1}, {0, 1}, {0, 0}, {200, 900}, {0, 1});
    ScrollRect* sr = view->gameObject()->AddComponent<ScrollRect>();
    sr->content = content;
    sr->horizontal = false;
    sr->Clamp();
    EXPECT_EQ(sr->normalizedPosition().y, 1);  // at the top
    struct Step {
        float drag;
        float top;  // content's top edge in canvas units
    } steps[] = {{100, 500}, {-300, 400}, {450, 850}, {200, 1000}, {-50, 950}};
    // The steps add up from a top edge of 400. -300 would take it from 500 to 200 and stops at
    // 400; 200 would take it from 850 to 1050 and stops at 1000. The sideways 30 is ignored
    // because horizontal is off.
    for (const Step& k : steps) {
        sr->Scroll({30, k.drag});
        EXPECT_FLOAT_EQ(content->CanvasRect().max().y, k.top) << k.drag;
        EXPECT_FLOAT_EQ(content->CanvasRect().x, 100) << "not horizontal";
    }
    // 1 is the top and 0 the bottom, so one half puts the top edge midway between 400 and 1000, at
    // 700.
    sr->SetNormalizedPosition({0, 0.5f});
    EXPECT_FLOAT_EQ(content->CanvasRect().max().y, 700);
    EXPECT_NEAR(sr->normalizedPosition().y, 0.5f, 1e-5f);
    // A drag with the pointer, and a content that fits stays at the top.
    std::vector<float> heard;
    // The listener is added only now, so the scrolling above isn't in the list.
    sr->onValueChanged.AddListener([&](Vec2 p) { heard.push_back(p.y); });
    Frame();
    MouseAt({200, 200});
    MouseButton(true);
    Frame();
    EXPECT_FALSE(sr->dragging());
    MouseAt({200, 260});
    Frame();
    EXPECT_TRUE(sr->dragging());
    MouseAt({200, 300});
    Frame();
    MouseButton(false);
    Frame();
    EXPECT_FALSE(sr->dragging());
    // The pointer went from y = 200 to 300 and the content from 700 to 800: the whole way counts,
    // including the part before the drag was recognised.
    EXPECT_FLOAT_EQ(content->CanvasRect().max().y, 800);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NEAR(heard[1], 1.0f / 3, 1e-5f);  // the content from -100 to 800: (100 + 100) / 600 of its room
    sr->Scroll({0, 500});                    // against the end: clamped, nothing moved
    EXPECT_EQ(heard.size(), 3u);
    // The call before this one took the top edge from 800 to its limit of 1000 and was heard. This
    // one finds it already there, so no change is reported.
    sr->Scroll({0, 500});
    EXPECT_EQ(heard.size(), 3u);
    // At 100 high the content is smaller than the view and has no room to scroll, so it returns to
    // the top edge at 400.
    content->sizeDelta.y = 100;
    sr->Scroll({0, -500});
    EXPECT_FLOAT_EQ(content->CanvasRect().max().y, 400);
}

TEST_F(WidgetTest, AButtonInAScrollViewDoesNotClickWhenDraggedToScroll) {
    RectTransform* view =
        MakeRect("List", canvas->gameObject(), {0, 0}, {0, 0}, {100, 100}, {200, 300}, {0, 0});
    view->gameObject()->AddComponent<UiImage>();
    RectTransform* content =
        MakeRect("Content", view->gameObject(), {0, 1}, {0, 1}, {0, 0}, {200, 900}, {0, 1});
    view->gameObject()->AddComponent<ScrollRect>()->content = content;
    view->gameObject()->AddComponent<RectMask>();
    // MakeButton() anchors to the bottom left; these two lines move both anchors to the content's
    // top left. The centre is then at {100 + 100, 400 - 25} = {200, 375}, where the pointer goes
    // down.
    MakeButton("Item", {100, -25}, content->gameObject())->GetComponent<RectTransform>()->anchorMin = {0, 1};
    content->transform()->GetChild(0)->gameObject()->GetComponent<RectTransform>()->anchorMax = {0, 1};
    Frame();
    MouseAt({200, 375});
    MouseButton(true);
    Frame();
    MouseAt({200, 395});
    Frame();
    MouseButton(false);
    Frame();
    const Events e = Take();
    // The item moves up 20 together with the content, so the pointer is still over it at the
    // release. It is the drag that cancels the click, not leaving the button.
    EXPECT_EQ(std::count(e.begin(), e.end(), "Item.click"), 0);
    EXPECT_FLOAT_EQ(content->CanvasRect().max().y, 420);
    // A button of the content scrolled out of the viewport is not under the pointer.
    Button* hidden = MakeButton("Hidden", {100, -390}, content->gameObject());
    hidden->GetComponent<RectTransform>()->anchorMin =
        hidden->GetComponent<RectTransform>()->anchorMax = {0, 1};
    Frame();
    // The content's top is at 420 after the drag, so the button's centre is at 420 - 390 = 30,
    // below the view's lower edge at 100. The pointer there leaves Item and enters nothing.
    EXPECT_FLOAT_EQ(hidden->GetComponent<RectTransform>()->CanvasRect().center().y, 30);
    MouseAt({200, 30});
    Frame();
    EXPECT_EQ(Take(), (Events{"Item.exit"}));
}

TEST_F(WidgetTest, LayoutGroupsPlaceRowsColumnsAndGrids) {
    RectTransform* panel =
        MakeRect("Panel", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {400, 300}, {0, 0});
    // The children start centred on their parent, so the rectangles expected below can only come
    // from the group placing them.
    auto kids = [&](GameObject* parent, int n, Vec2 size) {
        std::vector<RectTransform*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(
                MakeRect("Item" + std::to_string(i), parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size));
        return out;
    };
    {
        auto* row = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
        row->padding = {10, 10, 20, 20};
        row->spacing = 5;
        auto items = kids(panel->gameObject(), 3, {50, 40});
        row->Apply();
        // From the top left inside the padding.
        EXPECT_EQ(items[0]->CanvasRect(), (UiRect{10, 240, 50, 40}));
        EXPECT_EQ(items[2]->CanvasRect(), (UiRect{120, 240, 50, 40}));
        row->childAlignment = TextAnchor::MiddleCenter;
        row->Apply();
        // Three items and two gaps take 3 * 50 + 2 * 5 = 160, so the row starts 80 left of the
        // middle at 200.
        EXPECT_EQ(items[0]->CanvasRect(), (UiRect{200 - 80, 130, 50, 40}));
        row->childControlWidth = row->childForceExpandWidth = true;
        row->childControlHeight = row->childForceExpandHeight = true;
        row->Apply();  // 380 wide less two gaps, shared by three; the full height
        EXPECT_NEAR(items[1]->CanvasRect().width, 370.0f / 3, 1e-3f);
        EXPECT_NEAR(items[1]->CanvasRect().x, 10 + 370.0f / 3 + 5, 1e-3f);
        EXPECT_EQ(items[1]->CanvasRect().height, 260);
        items[1]->gameObject()->SetActive(false);  // inactive children take no room
        row->Apply();
        // With two items left there is one gap: (380 - 5) / 2 = 187.5 each, so the last starts at
        // 202.5.
        EXPECT_NEAR(items[2]->CanvasRect().x, 10 + 375.0f / 2 + 5, 1e-3f);
        Destroy(panel->gameObject()->GetComponent<HorizontalLayoutGroup>());
        for (auto* i : items) Destroy(i->gameObject());
        Frame();
    }
    {
        RectTransform* listRt =
            MakeRect("List", canvas->gameObject(), {0, 1}, {0, 1}, {0, 0}, {300, 10}, {0, 1});
        auto* col = listRt->gameObject()->AddComponent<VerticalLayoutGroup>();
        col->spacing = 10;
        // The list is pinned by its top left corner, so it grows downwards from the canvas top at
        // 720 and replaces its own height of 10.
        col->fitToContent = true;
        auto items = kids(listRt->gameObject(), 4, {300, 60});
        col->Apply();
        EXPECT_EQ(listRt->size().y, 4 * 60 + 3 * 10);  // grown to hold them
        EXPECT_EQ(items[3]->CanvasRect(), (UiRect{0, 720 - 270, 300, 60}));
        // Reversed, the first child takes the lowest place, where the last one was.
        col->reverseArrangement = true;
        col->Apply();
        EXPECT_EQ(items[0]->CanvasRect().y, 720 - 270);
    }
    {
        RectTransform* shop =
            MakeRect("Shop", canvas->gameObject(), {0, 0}, {0, 0}, {600, 0}, {660, 400}, {0, 0});
        auto* grid = shop->gameObject()->AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 80};
        grid->spacing = {28, 24};
        grid->constraint = GridConstraint::FixedColumnCount;
        grid->constraintCount = 5;
        auto items = kids(shop->gameObject(), 15, {10, 10});
        grid->Apply();
        EXPECT_EQ(items[0]->CanvasRect(), (UiRect{600, 320, 100, 80}));
        // Cells repeat every 100 + 28 = 128 across and 80 + 24 = 104 down. Item 6 in five columns
        // is the second of the second row, one pitch along each way. The items' own size of 10
        // gives way to the cell size.
        EXPECT_EQ(items[6]->CanvasRect(), (UiRect{600 + 128, 320 - 104, 100, 80}));
        EXPECT_EQ(grid->GridSize(15), Vec2(5, 3));
        grid->constraint = GridConstraint::Flexible;  // (660 + 28) / 128 = 5.4: five columns
        EXPECT_EQ(grid->GridSize(15), Vec2(5, 3));
        grid->constraint = GridConstraint::FixedRowCount;
        grid->constraintCount = 2;
        // 15 items over two fixed rows need 8 columns, rounded up from 7.5.
        EXPECT_EQ(grid->GridSize(15), Vec2(8, 2));
    }
}

TEST_F(WidgetTest, ControlledSizesFollowTheTextsTheyHold) {
    RectTransform* bar = MakeRect("Bar", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {800, 60}, {0, 0});
    auto* row = bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->childControlWidth = true;
    row->spacing = 10;
    RectTransform* label = MakeRect("Cash", bar->gameObject(), {0, 0}, {0, 0}, {0, 0}, {5, 5});
    Text* t = label->gameObject()->AddComponent<Text>();
    t->text = "250";
    RectTransform* next = MakeRect("Icon", bar->gameObject(), {0, 0}, {0, 0}, {0, 0}, {40, 40});
    row->Apply();
    // The label was made 5 wide, so a width above 20 shows that the group measured the text
    // instead of keeping the size it was given.
    const float narrow = label->size().x;
    EXPECT_GT(narrow, 20);
    EXPECT_FLOAT_EQ(next->CanvasRect().x, narrow + 10);
    t->text = "25,000,000";
    row->Apply();
    EXPECT_GT(label->size().x, 2.5f * narrow);  // a longer number pushes the icon along
    EXPECT_FLOAT_EQ(next->CanvasRect().x, label->size().x + 10);
}

TEST_F(WidgetTest, TheFrameRunsLayoutsBeforeThePointerSeesThem) {
    RectTransform* panel =
        MakeRect("Panel", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {400, 300}, {0, 0});
    panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    // The button starts far from the pointer. The layout moves it to x from 0 to 100 and y from
    // 250 to 300, under {50, 280}. If the pointer were handled before the layouts, this single
    // frame would report no enter.
    MakeButton("First", {999, 999}, panel->gameObject());
    MouseAt({50, 280});  // where the layout puts it: the panel's top left
    Frame();
    EXPECT_EQ(Take(), (Events{"First.enter"}));
}

// The frame's pass meets the groups as a walk down the tree would, whatever order they were enabled
// in: a column sizing a row runs before the row places its item, and hidden or disabled groups rest.
TEST_F(WidgetTest, TheFramesLayoutsRunParentsFirstAndOnlyShownEnabledGroups) {
    RectTransform* column =
        MakeRect("Column", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {400, 300}, {0, 0});
    RectTransform* row = MakeRect("Row", column->gameObject(), {0, 0}, {0, 0}, {0, 0}, {100, 60}, {0, 0});
    RectTransform* item = MakeRect("Item", row->gameObject(), {0, 0}, {0, 0}, {0, 0}, {50, 40}, {0, 0});
    // The item is aligned right so that its place depends on the row's width. Had the row run
    // first, while still 100 wide, the item would be left at x = 50 instead of 400 - 50 = 350.
    row->gameObject()->AddComponent<HorizontalLayoutGroup>()->childAlignment = TextAnchor::UpperRight;
    auto* col = column->gameObject()->AddComponent<VerticalLayoutGroup>();  // enabled after the row's
    col->childControlWidth = col->childForceExpandWidth = true;
    RectTransform* hidden =
        MakeRect("Hidden", canvas->gameObject(), {0, 0}, {0, 0}, {500, 0}, {200, 200}, {0, 0});
    RectTransform* hiddenItem =
        MakeRect("HiddenItem", hidden->gameObject(), {0, 0}, {0, 0}, {7, 7}, {20, 20}, {0, 0});
    hidden->gameObject()->AddComponent<VerticalLayoutGroup>();
    hidden->gameObject()->SetActive(false);
    RectTransform* off = MakeRect("Off", canvas->gameObject(), {0, 0}, {0, 0}, {800, 0}, {200, 200}, {0, 0});
    RectTransform* offItem = MakeRect("OffItem", off->gameObject(), {0, 0}, {0, 0}, {7, 7}, {20, 20}, {0, 0});
    off->gameObject()->AddComponent<VerticalLayoutGroup>()->SetEnabled(false);
    Frame();
    EXPECT_EQ(row->CanvasRect(), (UiRect{0, 240, 400, 60}));
    EXPECT_EQ(item->CanvasRect(), (UiRect{350, 260, 50, 40}));  // at the right of the widened row
    // Both resting groups leave their child at its own offset of {7, 7} from the parent. A group
    // that ran would have moved it to the top left, at y = 180.
    EXPECT_EQ(hiddenItem->CanvasRect(), (UiRect{507, 7, 20, 20}));
    EXPECT_EQ(offItem->CanvasRect(), (UiRect{807, 7, 20, 20}));
}

}  // namespace
}  // namespace kx
