-- The physics scene as a game of this engine: a pyramid of unit boxes on a
-- static ground, one physics step and one drawing of every body a frame, in
-- a window the size of the peer's. The build stages it with its scripts
-- encrypted; the paths are relative to this file's folder.

name = "physics"
width = 800
height = 600
-- No cap: a frame takes as long as its step and its drawing.
framerate = 0
showCursor = true
renderer = { "gl2" }

publisher = "brix"
product = "bench-physics"

datapath = "."
imagePath = "images"
scriptPath = "scripts"
commonScriptPath = "scripts"
shaderPath = "shaders"

-- Read by the scripts: "" draws every body each frame, "undrawn" only steps
-- (clear and present still run), which splits the step from the drawing.
deviceModel = ""
