-- The sample game's start-up configuration: plain Lua, read before the window
-- opens. Every path below is relative to datapath, which is relative to the
-- program's folder (or absolute).

name = "Brix Sling"
width = 800
height = 600
framerate = 60
showCursor = true
singleton = false

-- Tried in this order: the OpenGL 2.0 device, then the 1.x device.
renderer = { "gl2", "gl1" }

-- The per-user folder (highscores and settings): <data home>/<publisher>/<product>.
publisher = "brix"
product = "sample"

datapath = ""
imagePath = "data/images"
fontPath = "data/fonts"
audioPath = "data/sounds"
localizationPath = "data/texts"
levelPath = "data/levels"
scriptPath = "data/scripts"
commonScriptPath = "data/scripts"
shaderPath = "data/shaders"

-- Read by the scripts only: "" plays, "demo <folder>" runs the scripted
-- player over every level and writes its screenshots into the folder,
-- "test <folder>" plays level 1 once and quits, "tour <folder>" takes a
-- screenshot of every screen in each language and quits.
deviceModel = ""

-- The keys of the shipped scripts and levels and of the player's files,
-- 64 hexadecimal digits each. contentcrypt reads them from this file.
resourceFileKey = "5b1f0c9e7a3d44e2b8a61f3c2d907e15a4c8b3f96e0d1a7b52c4e8f10a3b6d97"
saveFileKey = "c3e71a5d9f0b2846e5a1d7c39b0f4e62187da5c3f9e0b4d6a2c81f7e35b9d04a"
