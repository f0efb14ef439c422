-- The physics scene: BODIES unit boxes (1000 unless the environment says
-- otherwise) stacked in a pyramid on a static ground, gravity 10 downwards,
-- density 1, friction 0.2. The host steps the world once per 1/30 s of frame
-- time (10 velocity and 10 position iterations); the bench's driver hands it
-- exactly that each frame, so each frame is one step. Every frame draws every
-- body, seen as 10 pixels a unit with the ground's middle at (400, 550).
-- After STEPS steps (600 unless told) the scene prints its summary and quits.
--
-- SCALE (1 unless told) multiplies every length and the gravity: the same
-- motion in bigger units. At 10 the engine's contact tolerances relative to
-- the boxes are the peer's at 1. The world is then seen ten times smaller
-- through a box picture ten times bigger, so that a box covers the same
-- pixels at both sizes (the sheet has the picture for 1 and 10 only).
--
-- With SHOT set, the last frame is captured to that file.

-- The host's table is this file's globals; the standard library and "res"
-- are the real globals behind it.
local os, math, string, tonumber, res = _G.os, _G.math, _G.string, _G.tonumber, _G.res

local function fromEnvironment(name, default)
    return tonumber(os.getenv(name) or "") or default
end

BODIES = fromEnvironment("BODIES", 1000)
STEPS = fromEnvironment("STEPS", 600)
K = fromEnvironment("SCALE", 1)
-- 20 drawing units a world unit in the host, half of that on screen.
WORLD_SCALE = 0.5 / K

SPRITE = K == 1 and "BOX" or "BOX" .. K

scene = { steps = 0, bodies = 0, drawn = deviceModel ~= "undrawn", done = false }

function updateValues() end

-- The ground's top face at y = 0 (y grows downwards), the rows from the
-- bottom up, each half a box narrower on both sides.
function createStartUpAssets()
    res.createSpriteSheet(imagePath .. "/box.spr")
    setWorldGravity(0, 10 * K)
    createBox("ground", "", 0, 0.5 * K, 200 * K, K, 0, 0.2, 0, true, false, 0)
    local rows = math.floor((math.sqrt(8 * BODIES + 1) - 1) / 2)
    local n = 0
    for row = 0, rows - 1 do
        for i = 0, rows - row - 1 do
            if n < BODIES then
                n = n + 1
                createBox("box" .. n, SPRITE, (i - (rows - row) / 2) * 1.05 * K, (-0.5 - row) * K, K, K, 1, 0.2, 0, true, false, 0)
            end
        end
    end
    scene.bodies = n
    setWorldScale(WORLD_SCALE)
    setTopLeft(-400 / WORLD_SCALE, -550 / WORLD_SCALE)
    setPhysicsEnabled(true)
end

-- Called before each physics step.
function applyForcesAtPhysicsStep()
    scene.steps = scene.steps + 1
end

function removeBlocks() end
function clearLuaForceFunctions() end
function calculatePlaytime() end
function gamePaused() end
function gameResumed() end
function resolutionChanged(w, h) end

function update(dt)
    if scene.drawn then
        drawGameNative()
    end
    if scene.steps >= STEPS and not scene.done then
        scene.done = true
        _G.print(string.format("brix physics bodies=%d steps=%d", scene.bodies, scene.steps))
        local shot = os.getenv("SHOT")
        if shot and shot ~= "" then
            captureScreen(shot)
        end
        requestExit()
    end
end
