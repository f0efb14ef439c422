// The application base: input state shared by every application, the data
// path and the application singleton.
#include <framework/App.h>
#include <framework/OSInterface.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>

namespace framework
{

namespace
{

// The most recently constructed App, or null after deleteInstance or after that App's destructor.
App* s_instance = nullptr;

} // namespace

App::App(OSInterface* os) : m_os(os), m_quitRequested(false)
{
    for (bool& held : m_held)
        held = false;
    // A later App replaces an earlier one as the instance.
    s_instance = this;
}

App::~App()
{
    // Destroying an App that is no longer the instance leaves the newer one reachable.
    if (s_instance == this)
        s_instance = nullptr;
}

void App::keyDown(int)
{
}

void App::keyUp(int)
{
}

void App::orientationChanged()
{
}

void App::resolutionChanged()
{
}

void App::mouseMove(int, int)
{
}

void App::reserved7(int, int, int, int)
{
}

bool App::reserved8(int)
{
    return true;
}

void App::mouseWheel(int)
{
}

void App::touchDown(const TouchPoint& point)
{
    m_touches.add(point);
}

void App::touchMove(const TouchPoint& point)
{
    // A move for an id that is not down is ignored.
    int index = findTouch(point.id);
    if (index < 0)
        return;
    m_touches[index].x = point.x;
    m_touches[index].y = point.y;
}

void App::touchUp(const TouchPoint& point)
{
    int index = findTouch(point.id);
    if (index >= 0)
        m_touches.remove(index);
}

void App::clearTouches()
{
    m_touches.clear();
}

void App::activate(bool)
{
    // Held keys and touches are cleared whatever the flag, so nothing stays pressed across a
    // change of activation.
    for (bool& held : m_held)
        held = false;
    clearTouches();
}

void App::reserved15(int)
{
}

bool App::setAudioActive(bool)
{
    return true;
}

void App::reserved17()
{
}

App* App::getInstance()
{
    return s_instance;
}

void App::deleteInstance()
{
    // The singleton stays reachable while the application's destructors run
    // (the script host saves the player's settings then).
    delete s_instance;
    s_instance = nullptr;
    // The data stream roots are reset only after the application's destructors have run.
    io::AppDataOutputStream::setRoot("");
    io::AppDataInputStream::setRoot("");
}

void App::setDataPath(const lang::String& path)
{
    m_dataPath = io::PathName(path);
}

lang::String App::getDataFilePath(const lang::String& name) const
{
    // With no OS interface the base is empty, so the result is the data path joined with name.
    lang::String base = m_os ? m_os->getBasePath() : lang::String();
    io::PathName folder(base, m_dataPath.toString());
    return io::PathName(folder.toString(), name).toString();
}

bool App::isKeyHeld(int key) const
{
    // Keys outside 0 to KEY_COUNT - 1 read as not held, and setKeyHeld ignores them.
    return key >= 0 && key < KEY_COUNT && m_held[key];
}

void App::setKeyHeld(int key, bool held)
{
    if (key >= 0 && key < KEY_COUNT)
        m_held[key] = held;
}

int App::findTouch(int32_t id) const
{
    // touchDown adds without checking ids, so with duplicates the first match is the one moved or
    // removed; -1 means no touch has the id.
    for (int i = 0; i < m_touches.size(); ++i)
    {
        if (m_touches[i].id == id)
            return i;
    }
    return -1;
}

} // namespace framework
