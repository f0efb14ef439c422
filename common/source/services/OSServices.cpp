// The OS calls of the script host; the launcher objects are made as the
// platform expects around each desktop call.
#include "OSServices.h"

#include <pf/DeviceInfo.h>
#include <pf/Launcher.h>
#include <platform/ProcessLauncher.h>

// m_none is declared before m_os, so it is already constructed when a null os makes m_os point at
// it.
OSServices::OSServices(framework::OSInterface* os, const lang::String& dataPath) :
    m_os(os ? os : &m_none), m_dataPath(dataPath)
{
}

lang::String OSServices::dataFilePath(const lang::String& name) const
{
    // The base path is read from the OS on every call, and the data path stored at construction is
    // joined below it, then name below that.
    io::PathName folder(m_os->getBasePath(), m_dataPath.toString());
    return io::PathName(folder.toString(), name).toString();
}

bool OSServices::openProgram(const lang::String& path)
{
    lang::Ptr<pf::Launcher> launcher = new pf::Launcher;
    // The launcher made above stays alive across this call and goes when its Ptr leaves scope.
    platform::ProcessLauncher::current().openDocument(path.c_str());
    return true;
}

bool OSServices::canOpenProgram(const lang::String&)
{
    lang::Ptr<pf::Launcher> launcher = new pf::Launcher;
    return false;
}

lang::String OSServices::osName() const
{
    lang::Ptr<pf::DeviceInfo> device = new pf::DeviceInfo;
    return device->getOSName();
}

lang::String OSServices::osVersion() const
{
    lang::Ptr<pf::DeviceInfo> device = new pf::DeviceInfo;
    return device->getOSVersion();
}

lang::String OSServices::model() const
{
    lang::Ptr<pf::DeviceInfo> device = new pf::DeviceInfo;
    return device->getModel();
}
