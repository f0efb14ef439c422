// SDL events become event records with the Windows meanings: virtual keys,
// system keys, typed characters, wheel units, touches, window changes, and
// the order in which the queue hands them out.
#include <gtest/gtest.h>

#include <platform/SdlEventAdapter.h>
#include <platform/VirtualKey.h>

#include "support/SdlEvents.h"

#include <SDL.h>

#include <cstdint>
#include <thread>
#include <vector>

using namespace platform;

namespace
{

// Each test gets a fresh adapter, so the held-AltGr state and the probe that one test sets do not
// carry into the next.
class SdlEventAdapterTest : public ::testing::Test
{
protected:
    // Collects every record that one SDL event produces. A key press may yield a key record
    // followed by a character record.
    std::vector<Event> translate(const SDL_Event& e)
    {
        std::vector<Event> out;
        adapter.translate(e, out);
        return out;
    }

    SdlEventAdapter adapter;
};

} // namespace

TEST_F(SdlEventAdapterTest, KeysGetWindowsVirtualKeyCodes)
{
    struct Case
    {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        int expected;
    } cases[] = {
        {SDL_SCANCODE_A, SDLK_a, KMOD_NONE, 0x41},
        {SDL_SCANCODE_Z, SDLK_z, KMOD_NONE, 0x5A},
        // The layout decides letters: the key at Q's place types A on AZERTY.
        {SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, 0x41},
        // A layout without Latin letters falls back on the key's position.
        {SDL_SCANCODE_F, 0x0430, KMOD_NONE, 0x46},
        // The digit row gives digits whatever it types.
        {SDL_SCANCODE_5, SDLK_5, KMOD_NONE, 0x35},
        {SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_NONE, 0x31},
        {SDL_SCANCODE_0, SDLK_0, KMOD_NONE, 0x30},
        {SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM, VK_NUMPAD0 + 5},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, VK_NUMPAD0},
        // Without Num Lock the keypad is the navigation keys.
        {SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE, VK_HOME},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NONE, VK_INSERT},
        {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, VK_DELETE},
        {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, KMOD_NONE, 0x6A},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NONE, 0x6B},
        {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_NONE, 0x6D},
        {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, KMOD_NONE, 0x6F},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, 0x0D},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, 0x22},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, 0x21},
        {SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, 0x24},
        {SDL_SCANCODE_END, SDLK_END, KMOD_NONE, 0x23},
        {SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, 0x2D},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, 0x2E},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 0x0D},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, 0x10},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT, 0x10},
        {SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, 0x11},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, 0x11},
        {SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, 0x12},
        {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, 0x09},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, 0x20},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, 0x08},
        {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, 0x13},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 0x1B},
        {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, 0x70},
        {SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, 0x7B},
        {SDL_SCANCODE_F13, SDLK_F13, KMOD_NONE, 0x7C},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, 0x25},
        {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, 0x26},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, 0x27},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, 0x28},
        {SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NONE, 0xBD},
        {SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_NONE, 0xBB},
        {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, KMOD_NONE, 0xC0},
        {SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, KMOD_NONE, 0},
    };
    // A press may add a character record after the key, so only its first record is checked, while
    // a release must give exactly one. The unknown scancode still yields a record, with virtual
    // key 0.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        std::vector<Event> down = translate(keyEvent(SDL_KEYDOWN, c.scancode, c.sym, c.mod));
        ASSERT_FALSE(down.empty());
        EXPECT_EQ(c.expected, down[0].virtualKey);
        std::vector<Event> up = translate(keyEvent(SDL_KEYUP, c.scancode, c.sym, c.mod));
        ASSERT_EQ(1u, up.size());
        EXPECT_EQ(c.expected, up[0].virtualKey);
    }
}

TEST_F(SdlEventAdapterTest, AltCombinationsAltAndF10AreSystemKeys)
{
    // Right Alt is plain Alt here, as on a US layout.
    adapter.setAltGrProbe([](std::uint32_t, int) { return false; });
    // Each case is a single event on the same adapter. With the probe always answering false, no
    // Alt key counts as AltGr.
    struct Case
    {
        const char* what;
        SDL_Event event;
        EventKind expected;
    } cases[] = {
        {"plain letter", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), EventKind::KeyDown},
        {"Alt down", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT), EventKind::SysKeyDown},
        {"Alt up", keyEvent(SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT), EventKind::SysKeyUp},
        {"right Alt down", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT), EventKind::SysKeyDown},
        {"Alt+Enter", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), EventKind::SysKeyDown},
        {"Alt+F4", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, KMOD_RALT), EventKind::SysKeyDown},
        {"F10", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10), EventKind::SysKeyDown},
        // Releasing Ctrl while Alt is still held.
        {"Ctrl up under Alt", keyEvent(SDL_KEYUP, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LALT), EventKind::SysKeyUp},
        // Keys pressed with both Ctrl and Alt held are ordinary keys.
        {"Ctrl+Alt+Q", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_LALT | KMOD_LCTRL), EventKind::KeyDown},
        {"Ctrl down under Alt", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LALT | KMOD_LCTRL),
         EventKind::KeyDown},
    };
    // Alt alone, Alt with another key, and F10 come out as system keys. Once Control is held
    // beside Alt, the key is ordinary, but releasing Ctrl while Alt stays held is still a system
    // key up.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Event> out = translate(c.event);
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(c.expected, out[0].kind);
    }
}

// X11 sends AltGr as right Alt without Control; the layout says whether right
// Alt is AltGr. Windows reports AltGr as Control and Alt, both ordinary keys,
// and the keys pressed with it as Ctrl+Alt combinations: ordinary keys too.
TEST_F(SdlEventAdapterTest, AltGrIsControlAndAltAndTheKeysPressedWithItAreOrdinary)
{
    // Records each scancode that the probe is consulted for. The probe calls only right Alt AltGr.
    std::vector<int> asked;
    adapter.setAltGrProbe(
        [&asked](std::uint32_t, int scancode)
        {
            asked.push_back(scancode);
            return scancode == SDL_SCANCODE_RALT;
        });
    // One expected record: its kind, its virtual key, and its character, where 0 means none.
    struct Expected
    {
        EventKind kind;
        int virtualKey;
        char32_t character;
    };
    struct Case
    {
        const char* what;
        SDL_Event event;
        std::vector<Expected> expected;
    } cases[] = {
        {"AltGr down",
         keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT),
         {{EventKind::KeyDown, VK_CONTROL, 0}, {EventKind::KeyDown, VK_MENU, 0}}},
        {"AltGr repeats",
         keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT, 1),
         {{EventKind::KeyDown, VK_CONTROL, 0}, {EventKind::KeyDown, VK_MENU, 0}}},
        {"AltGr+Q", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), {{EventKind::KeyDown, 'Q', 0}}},
        {"Q up", keyEvent(SDL_KEYUP, SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), {{EventKind::KeyUp, 'Q', 0}}},
        // Ctrl+Enter types a line feed on Windows; AltGr holds a Control there.
        {"AltGr+Enter does not switch full screen",
         keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT),
         {{EventKind::KeyDown, VK_RETURN, 0}, {EventKind::Char, 0, 0x0A}}},
        {"AltGr+F4 does not quit",
         keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, KMOD_RALT),
         {{EventKind::KeyDown, VK_F1 + 3, 0}}},
        {"left Alt under AltGr",
         keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_RALT | KMOD_LALT),
         {{EventKind::KeyDown, VK_MENU, 0}}},
        {"left Alt up", keyEvent(SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_RALT), {{EventKind::KeyUp, VK_MENU, 0}}},
        {"AltGr up",
         keyEvent(SDL_KEYUP, SDL_SCANCODE_RALT, SDLK_RALT),
         {{EventKind::KeyUp, VK_CONTROL, 0}, {EventKind::KeyUp, VK_MENU, 0}}},
        {"then Alt+Q is a system key again",
         keyEvent(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_LALT),
         {{EventKind::SysKeyDown, 'Q', 0}}},
    };
    // The cases run in order on one adapter, so the AltGr state carries over. After "AltGr down",
    // Q, Enter, F4 and left Alt are ordinary keys. "AltGr up" releases both the Control and the
    // Alt it reported, and only then does Alt+Q become a system key again. Only the first right
    // Alt press consults the probe; the repeat, the left Alt under AltGr and the releases do not.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Event> out = translate(c.event);
        // Compared record by record in order: Control comes before Alt both on the press and on
        // the release of AltGr.
        ASSERT_EQ(c.expected.size(), out.size());
        for (std::size_t i = 0; i < out.size(); ++i)
        {
            EXPECT_EQ(c.expected[i].kind, out[i].kind) << i;
            EXPECT_EQ(c.expected[i].virtualKey, out[i].virtualKey) << i;
            EXPECT_EQ(c.expected[i].character, out[i].character) << i;
        }
    }
    // The layout is asked when an Alt key goes down with no AltGr held, not at
    // repeats or releases.
    EXPECT_EQ((std::vector<int>{SDL_SCANCODE_RALT}), asked);
}

TEST_F(SdlEventAdapterTest, ControlKeysTypeTheirCharactersAfterTheKey)
{
    struct Case
    {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        char32_t expected; // 0: no character
    } cases[] = {
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, 8},
        {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, 9},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 13},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, 13},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, 10},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 27},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_LCTRL, 127},
        {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LCTRL, 0},
        // Alt+Enter switches full screen; it types nothing.
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, 0},
        // Printable keys type through text input, not here.
        {SDL_SCANCODE_A, SDLK_a, KMOD_NONE, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        std::vector<Event> out = translate(keyEvent(SDL_KEYDOWN, c.scancode, c.sym, c.mod));
        // An expected 0 means the key down stands alone, with no character record after it, as
        // with Ctrl+Tab, Alt+Enter and a letter.
        if (c.expected == 0)
        {
            EXPECT_EQ(1u, out.size());
            continue;
        }
        // Otherwise the key record comes first and the character record second.
        ASSERT_EQ(2u, out.size());
        EXPECT_EQ(EventKind::KeyDown, out[0].kind);
        EXPECT_EQ(EventKind::Char, out[1].kind);
        EXPECT_EQ(c.expected, out[1].character);
    }
    // A held key repeats its character as well, and releasing types nothing.
    std::vector<Event> repeated =
        translate(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, 1));
    // The repeat argument to keyEvent marks the key record as a repeat, and the character is still
    // produced.
    ASSERT_EQ(2u, repeated.size());
    EXPECT_TRUE(repeated[0].repeat);
    // A release gives the KeyUp record alone.
    EXPECT_EQ(1u, translate(keyEvent(SDL_KEYUP, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)).size());
}

TEST_F(SdlEventAdapterTest, TextBecomesOneCharacterPerCodePoint)
{
    struct Case
    {
        const char* text;
        std::vector<char32_t> expected;
    } cases[] = {
        {"a", {U'a'}},
        {"\xC3\xA9", {0xE9}},               // é, two bytes
        {"\xE2\x82\xAC", {0x20AC}},         // €, three bytes
        {"\xF0\x9F\x98\x80", {0x1F600}},    // outside the 16-bit range
        {"ab\xC3\xA9", {U'a', U'b', 0xE9}}, // several at once
        {"a\xC3"
         "b",
         {U'a', U'b'}}, // a cut sequence is dropped
        {"\xC0\xAF"
         "x",
         {U'x'}}, // an over-long form is not "/"
        {"\xED\xA0\x80"
         "y",
         {U'y'}}, // a lone surrogate is no character
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_TEXTINPUT;
        // Copied into SDL's fixed text buffer, with truncation at its size.
        SDL_strlcpy(e.text.text, c.text, sizeof e.text.text);
        std::vector<Event> out = translate(e);
        // One Char record for each decoded code point. Cut, over-long and surrogate sequences are
        // dropped without any replacement record, so the count shows how many code points were
        // accepted.
        ASSERT_EQ(c.expected.size(), out.size());
        for (std::size_t i = 0; i < out.size(); ++i)
        {
            EXPECT_EQ(EventKind::Char, out[i].kind);
            EXPECT_EQ(c.expected[i], out[i].character);
        }
    }
}

// What the layout typed is text, whatever keys were held to type it.
TEST_F(SdlEventAdapterTest, TextIsTypedWhateverKeysAreHeld)
{
    // Right Alt counts as AltGr for the whole test.
    adapter.setAltGrProbe([](std::uint32_t, int scancode) { return scancode == SDL_SCANCODE_RALT; });
    struct Case
    {
        const char* what;
        SDL_Event key;
        const char* text;
        char32_t expected;
    } cases[] = {
        {"plain key", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), "a", U'a'},
        {"AltGr", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT), "", 0},
        {"AltGr+Q", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), "@", U'@'},
        {"AltGr+E", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_E, SDLK_e, KMOD_RALT), "\xE2\x82\xAC", 0x20AC},
        {"AltGr released", keyEvent(SDL_KEYUP, SDL_SCANCODE_RALT, SDLK_RALT), "", 0},
        {"a with Alt held", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LALT), "a", U'a'},
    };
    // The key goes through first and its records are discarded. This only puts the held keys in
    // place before the text arrives.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        translate(c.key);
        // Modifier presses such as AltGr down and up have no text to follow.
        if (!*c.text)
            continue;
        SDL_Event text;
        SDL_zero(text);
        text.type = SDL_TEXTINPUT;
        SDL_strlcpy(text.text.text, c.text, sizeof text.text.text);
        std::vector<Event> out = translate(text);
        // Whatever is held, AltGr or left Alt included, the text gives exactly one Char record.
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(EventKind::Char, out[0].kind);
        EXPECT_EQ(c.expected, out[0].character);
    }
}

TEST_F(SdlEventAdapterTest, MouseButtonsMotionAndWheelNotches)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    // A negative y passes through unclamped.
    e.motion.x = 120;
    e.motion.y = -5;
    std::vector<Event> out = translate(e);
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(EventKind::MouseMove, out[0].kind);
    EXPECT_EQ(120, out[0].x);
    EXPECT_EQ(-5, out[0].y);

    struct Button
    {
        Uint8 sdl;
        MouseButton expected;
    } buttons[] = {{SDL_BUTTON_LEFT, MouseButton::Left},
                   {SDL_BUTTON_MIDDLE, MouseButton::Middle},
                   {SDL_BUTTON_RIGHT, MouseButton::Right}};
    for (const Button& b : buttons)
    {
        // Press and release map to their own kinds but keep the same button and position.
        for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)})
        {
            SDL_zero(e);
            e.type = type;
            e.button.button = b.sdl;
            e.button.x = 7;
            e.button.y = 9;
            out = translate(e);
            ASSERT_EQ(1u, out.size());
            EXPECT_EQ(type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp, out[0].kind);
            EXPECT_EQ(b.expected, out[0].button);
            EXPECT_EQ(7, out[0].x);
            EXPECT_EQ(9, out[0].y);
        }
    }

    struct Wheel
    {
        int y;
        float preciseY;
        Uint32 direction;
        int expected; // 0: no event
    } wheels[] = {
        {1, 1.0f, SDL_MOUSEWHEEL_NORMAL, 120},
        {-2, -2.0f, SDL_MOUSEWHEEL_NORMAL, -240},
        {1, 1.0f, SDL_MOUSEWHEEL_FLIPPED, -120},
        // A smooth wheel's third of a notch is 40 units, which a consumer
        // dividing by 120 turns into no click.
        {0, 1.0f / 3.0f, SDL_MOUSEWHEEL_NORMAL, 40},
        {0, 0.0f, SDL_MOUSEWHEEL_NORMAL, 0}, // horizontal only
    };
    // The delta follows preciseY times 120: 1 gives 120, -2 gives -240, the flipped direction
    // turns 1 into -120, and a third gives 40 even though y is 0.
    for (const Wheel& w : wheels)
    {
        SCOPED_TRACE(w.preciseY);
        SDL_zero(e);
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = w.y;
        // For the no-event case x is 1 and y is 0: a purely horizontal scroll, which yields no
        // record.
        e.wheel.x = w.expected == 0 ? 1 : 0;
        e.wheel.preciseY = w.preciseY;
        e.wheel.direction = w.direction;
        out = translate(e);
        if (w.expected == 0)
        {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(EventKind::MouseWheel, out[0].kind);
        EXPECT_EQ(w.expected, out[0].wheelDelta);
    }
}

TEST_F(SdlEventAdapterTest, FingersAreScaledToClientPixels)
{
    // Finger positions are fractions of this 800 by 600 area: 0.5 × 800 = 400 and 0.25 × 600 =
    // 150, while 0.999 × 800 = 799.2 comes out as 799, still inside the area.
    adapter.setTouchArea(800, 600);
    struct Case
    {
        Uint32 type;
        float x, y;
        unsigned flags;
        int px, py;
    } cases[] = {
        {SDL_FINGERDOWN, 0.5f, 0.25f, TOUCH_DOWN, 400, 150},
        {SDL_FINGERMOTION, 0.999f, 0.0f, TOUCH_MOVE, 799, 0},
        {SDL_FINGERUP, 0.1f, 0.9f, TOUCH_UP, 80, 540},
    };
    for (const Case& c : cases)
    {
        SDL_Event e;
        SDL_zero(e);
        e.type = c.type;
        // The finger id passes through as the touch id.
        e.tfinger.fingerId = 42;
        e.tfinger.x = c.x;
        e.tfinger.y = c.y;
        std::vector<Event> out = translate(e);
        ASSERT_EQ(1u, out.size());
        ASSERT_EQ(EventKind::Touch, out[0].kind);
        // One touch per SDL event, flagged as down, move or up according to its type.
        ASSERT_EQ(1, out[0].touchCount);
        EXPECT_EQ(42, out[0].touches[0].id);
        EXPECT_EQ(c.flags, out[0].touches[0].flags);
        EXPECT_EQ(c.px, out[0].touches[0].x);
        EXPECT_EQ(c.py, out[0].touches[0].y);
    }
}

TEST_F(SdlEventAdapterTest, WindowChangesFocusLeaveAndClose)
{
    struct Case
    {
        Uint8 event;
        int data1, data2;
        EventKind expected; // None: ignored
    } cases[] = {
        {SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768, EventKind::Size},
        {SDL_WINDOWEVENT_MINIMIZED, 0, 0, EventKind::Size},
        {SDL_WINDOWEVENT_MOVED, 30, 40, EventKind::Move},
        {SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, EventKind::Activate},
        {SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, EventKind::Activate},
        {SDL_WINDOWEVENT_LEAVE, 0, 0, EventKind::MouseLeave},
        {SDL_WINDOWEVENT_CLOSE, 0, 0, EventKind::Close},
        {SDL_WINDOWEVENT_EXPOSED, 0, 0, EventKind::Paint},
        {SDL_WINDOWEVENT_ENTER, 0, 0, EventKind::None},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.event));
        std::vector<Event> out = translate(windowEvent(c.event, c.data1, c.data2));
        // An event marked None must produce nothing, as with the pointer entering the window.
        if (c.expected == EventKind::None)
        {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(c.expected, out[0].kind);
        if (c.expected == EventKind::Size)
        {
            EXPECT_EQ(c.data1, out[0].width); // a minimised window reports 0 by 0
            EXPECT_EQ(c.data2, out[0].height);
        }
        if (c.expected == EventKind::Move)
        {
            EXPECT_EQ(30, out[0].x);
            EXPECT_EQ(40, out[0].y);
        }
        if (c.expected == EventKind::Activate)
        {
            // Activate records carry gained versus lost in active.
            EXPECT_EQ(c.event == SDL_WINDOWEVENT_FOCUS_GAINED, out[0].active);
        }
    }
}

TEST_F(SdlEventAdapterTest, QueueHandsOutEventsInOrderAndQuitLast)
{
    // SDL's queue is shared across the process, so anything left by earlier tests is drained
    // before counting.
    Event drained;
    while (adapter.poll(drained))
    {
    }
    SDL_Event key = keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
    SDL_Event close = windowEvent(SDL_WINDOWEVENT_CLOSE);
    ASSERT_EQ(1, SDL_PushEvent(&key));
    // The quit request is posted between the two SDL events, yet it comes out last, after the
    // Return key's KeyDown and Char and after the Close.
    adapter.postQuit(3);
    ASSERT_EQ(1, SDL_PushEvent(&close));

    std::vector<EventKind> kinds;
    Event e;
    while (adapter.poll(e))
    {
        kinds.push_back(e.kind);
        if (e.kind == EventKind::Quit)
        {
            // The quit record carries the code given to postQuit.
            EXPECT_EQ(3, e.quitCode);
        }
    }
    std::vector<EventKind> expected = {EventKind::KeyDown, EventKind::Char, EventKind::Close, EventKind::Quit};
    EXPECT_EQ(expected, kinds);
    // The quit request is taken once.
    EXPECT_FALSE(adapter.poll(e));
}

TEST_F(SdlEventAdapterTest, EventsPostedFromAnotherThreadWakeAWait)
{
    Event drained;
    while (adapter.poll(drained))
    {
    }
    std::thread poster(
        [this]
        {
            // The 50 ms delay lets the main thread already be inside waitFor when the post
            // arrives.
            SDL_Delay(50);
            Event raise;
            raise.kind = EventKind::RaiseRequest;
            adapter.post(raise);
        });
    Event e;
    // The 10 s bound only caps a failure: the post from the other thread has to wake this wait.
    bool got = adapter.waitFor(e, 10000);
    poster.join();
    ASSERT_TRUE(got);
    EXPECT_EQ(EventKind::RaiseRequest, e.kind);

    // With nothing queued a bounded wait comes back empty-handed.
    Uint64 start = SDL_GetTicks64();
    EXPECT_FALSE(adapter.waitFor(e, 50));
    // 45 rather than 50 allows for the granularity of the tick counter.
    EXPECT_GE(SDL_GetTicks64() - start, 45u);
}
