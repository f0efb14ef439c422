-- The smallest complete game's start-up configuration: plain Lua, read
-- before the window opens. Every path is relative to datapath; "" is the
-- folder this file is in. The path keys also become globals of the scripts
-- (imagePath, audioPath, scriptPath, ...), so the scripts find their files
-- through them.

name = "Crates"
width = 800
height = 600
framerate = 60
showCursor = true
singleton = false

-- Tried in this order: the OpenGL 2.0 device (it needs the effect files
-- under shaderPath/GL2), then the 1.x device (it needs none).
renderer = { "gl2", "gl1" }

-- The per-user folder (settings.lua, highscores.lua): <data home>/<publisher>/<product>.
publisher = "brix"
product = "crates"

datapath = ""
imagePath = "data/images"
fontPath = "data/fonts"
audioPath = "data/sounds"
localizationPath = "data/texts"
levelPath = "data/levels"
scriptPath = "data/scripts"
commonScriptPath = "data/scripts"
shaderPath = "data/shaders"

-- A script global too; this game's own switch: "test" shoots at the level's
-- crate once it lies on the ground, then changes the window's size and quits.
deviceModel = ""

-- The keys of the encrypted scripts (resourceFileKey) and of the player's
-- files (saveFileKey), 64 hexadecimal digits each; tools/stage-game.py and
-- contentcrypt read them from here. Make your own for your game.
resourceFileKey = "0f6a3c9e12d84b7a95e1c0d3f2a7b6485c1e9d0a7f3b2c6e4d8a1f5b9c0e7d32"
saveFileKey = "7d2e9a1c5b3f08e6d4a2c9b1f7e05a3c8d6b4f2e0a9c7e5b3d1f8a6c4e2b0d97"
