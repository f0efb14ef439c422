-- The smallest complete game: crates fall onto a ground; a click drops one
-- more where the pointer is, and a sound plays when it lands.
--
-- The engine runs this file once at start with its host table as the
-- globals: every global defined here is a field of that table, and the
-- engine calls the functions below by name. Each of them must exist: a
-- missing one fails the call that needs it.

-- The host table holds the engine's entries and the fields it writes; the
-- standard library (string, math, ...) and the objects "res" (pictures,
-- sounds) and "particles" are real globals behind it. This line makes them
-- visible here.
_G.setmetatable(this, { __index = _G })

-- Pixels per world unit: bodies live in world units, sprites in pixels.
WORLD_TO_PIXELS = 20
-- The ground's top in world units (y grows downward).
GROUND_TOP = 27

-- Tables the engine itself writes into: it lists the blocks whose strength
-- ran out in deadBlocks (during a physics step; see removeBlocks), and adds
-- to scoreTable.blocks.score when two blocks damage each other. Both must be
-- there before the first body that can collide.
deadBlocks = {}
scoreTable = { blocks = { score = 0 } }

game = { time = 0, crates = 0, sound = false, landed = {} }

-- Called once, right after this file has run: the first values the game
-- keeps. The per-user tables settings, highscores and bi_data are already
-- read (empty on the first start); settings is saved again at exit.
function updateValues()
    settings.starts = (type(settings.starts) == "number" and settings.starts or 0) + 1
    print(string.format("crates: start %d\n", settings.starts))
end

-- Called once after blocks.lua is read: load pictures and sounds, build the
-- world. Paths come from config.lua (imagePath, audioPath).
function createStartUpAssets()
    res.createSpriteSheet(imagePath .. "/crates.spr")
    -- Sound is optional: a machine without an audio device plays silently.
    local message
    game.sound, message = pcall(function()
        res.createAudioOutput(2, 16, 44100)
        res.createAudio(audioPath .. "/drop.wav", "drop", false)
    end)
    if not game.sound then
        print("crates: playing without sound: " .. tostring(message) .. "\n")
    end
    setPhysicsSimulationScale(WORLD_TO_PIXELS)
    -- createBox(name, sprite, x, y, width, height, density, friction,
    -- restitution, collides, projectile, z order); density 0 makes the
    -- ground a static body.
    createBox("ground", "GROUND", 20, GROUND_TOP + 1, 40, 2, 0, 0.8, 0, true, false, 0)
    dropCrate(20, 2)
    setPhysicsEnabled(true)
end

function dropCrate(x, y)
    game.crates = game.crates + 1
    local name = "crate" .. game.crates
    createBox(name, "CRATE", x, y, 2, 2, 1, 0.6, 0.2, true, false, 1)
    print(string.format("crates: %s dropped at %.1f\n", name, x))
end

-- Called every frame with the frame's time step (twice the same number).
-- Input: cursor.x, cursor.y (pixels) and the key tables keyPressed,
-- keyReleased and keyHold, indexed by key name ("LBUTTON", "ESCAPE", "A").
function update(dt)
    game.time = game.time + dt
    if keyPressed.LBUTTON then
        dropCrate(cursor.x / WORLD_TO_PIXELS, 2)
    end
    if keyPressed.ESCAPE then
        requestExit()
    end
    for name, crate in pairs(objects.world) do
        -- The engine writes x, y, angle and sleeping into objects.world[name].
        if name ~= "ground" and not game.landed[name] and crate.sleeping then
            game.landed[name] = true
            print(string.format("crates: %s landed at y %.1f\n", name, crate.y))
            if game.sound and settings.audioEnabled ~= false then
                -- Every play is refused until the output runs.
                pcall(res.startAudioOutput)
                pcall(res.playAudio, "drop", 1.0, false, 0)
            end
            -- The test run ends once the sound has had time to play.
            if deviceModel == "test" and not game.quitAt then
                game.quitAt = game.time + 0.5
            end
        end
    end
    if game.quitAt and game.time >= game.quitAt then
        requestExit()
    end
    setRenderState(0, 0, 1, 1, 0, 0, 0, 1)
    drawGameNative()
end

-- Called before and after every fixed physics step (1/30 s). A game pushes
-- bodies in the first and removes broken ones in the second: bodies may not
-- be removed during the step, so the engine lists them in deadBlocks.
function applyForcesAtPhysicsStep()
end

function removeBlocks()
    for name in pairs(deadBlocks) do
        removeObject(name)
        objects.world[name] = nil
        deadBlocks[name] = nil
    end
end

-- Called once a frame after the physics steps.
function clearLuaForceFunctions()
end

-- Called when a contact begins: between two blocks (every body made without
-- the projectile flag), and between a projectile and anything.
function blockCollision(first, second, damage, hit)
end

function projectileCollision(projectile, other, damage, result)
end

-- Called when the window loses or gets the focus, and when it changes size.
function gamePaused()
end

function gameResumed()
end

function resolutionChanged(width, height)
end

-- Called once at exit, before the settings table is saved.
function calculatePlaytime()
    settings.playTime = (type(settings.playTime) == "number" and settings.playTime or 0) + game.time
end
