// Base of the application object: the platform layer drives it through its
// virtual operations (frame update, keys, pointer, wheel, touches, activation,
// audio), and it keeps the input state every application shares (held keys,
// active touches, the quit request) and the application's data path.
#ifndef FRAMEWORK_APP_H
#define FRAMEWORK_APP_H

#include <io/PathName.h>
#include <lang/Array.h>
#include <lang/String.h>

#include <cstdint>

namespace gr
{
class Context;
}

namespace framework
{

class OSInterface;

// Not reference counted: one instance per program, reachable as the
// application singleton from construction until destruction.
class App
{
public:
    // Key indices 0 to 90; index 0 means "no key". The ones the engine and
    // the game read by name (the scripts' names of every index are the host's
    // key names, in index order).
    static const int KEY_COUNT = 91;
    static const int KEY_SHIFT = 34;
    static const int KEY_CONTROL = 35;
    static const int KEY_LBUTTON = 57;
    static const int KEY_MBUTTON = 58;
    static const int KEY_RBUTTON = 59;
    static const int KEY_ADD = 71;
    static const int KEY_SUBTRACT = 72;
    static const int KEY_VOLUME_UP = 82;
    static const int KEY_VOLUME_DOWN = 83;
    static const int KEY_ALT = 88;

    // update's mode: the regular frame step, and the extra update that draws
    // without advancing (dt 0): after a resize, and when the inactive
    // window is uncovered.
    static const int UPDATE_FRAME = 3;
    static const int UPDATE_RESIZE = 1;

    // One active touch, in client pixels already turned for the device orientation.
    struct TouchPoint
    {
        int32_t id = 0;
        int32_t x = 0;
        int32_t y = 0;
    };

    // Stores os (not owned) and becomes the application singleton.
    explicit App(OSInterface* os);
    // Clears the application singleton when it is this object.
    virtual ~App();

    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The operations the platform layer calls, in this order.
    virtual void update(float dt, gr::Context* context, int mode) = 0;
    virtual void keyDown(int key);
    virtual void keyUp(int key);
    virtual void orientationChanged();
    virtual void resolutionChanged();
    virtual void mouseMove(int x, int y);
    // Not called on this platform.
    virtual void reserved7(int, int, int, int);
    // Not called on this platform; true.
    virtual bool reserved8(int);
    virtual void mouseWheel(int clicks);
    // Appends the point to the active touches.
    virtual void touchDown(const TouchPoint& point);
    // The first active touch with the point's id takes its position; unknown ids are ignored.
    virtual void touchMove(const TouchPoint& point);
    // Removes the first active touch with the point's id; unknown ids are ignored.
    virtual void touchUp(const TouchPoint& point);
    virtual void clearTouches();
    // Releases every held key (without keyUp) and clears the touches, for
    // either value: input that was under way when focus changed is void.
    virtual void activate(bool active);
    // Not called on this platform.
    virtual void reserved15(int);
    // True.
    virtual bool setAudioActive(bool active);
    // Not called on this platform.
    virtual void reserved17();

    // The application singleton, null when none exists.
    static App* getInstance();
    // Deletes the singleton through its virtual destructor, clears it and
    // empties both application-data roots (program shutdown).
    static void deleteInstance();

    OSInterface* getOS() const { return m_os; }

    void setDataPath(const lang::String& path);
    const io::PathName& getDataPath() const { return m_dataPath; }
    // The name inside the data path, below the platform's base folder:
    // "data/scripts/a.lua", or the name alone when both are empty.
    lang::String getDataFilePath(const lang::String& name) const;

    // Indices outside 0 .. KEY_COUNT - 1 are never held and cannot be set.
    bool isKeyHeld(int key) const;
    void setKeyHeld(int key, bool held);

    // Set once by the application; the frame step then ends the loop.
    void requestQuit() { m_quitRequested = true; }
    bool isQuitRequested() const { return m_quitRequested; }

    // The active touches in arrival order.
    const lang::Array<TouchPoint>& getTouches() const { return m_touches; }

private:
    OSInterface* m_os;
    io::PathName m_dataPath;
    bool m_held[KEY_COUNT];
    bool m_quitRequested;
    lang::Array<TouchPoint> m_touches;

    int findTouch(int32_t id) const;
};

} // namespace framework

#endif
