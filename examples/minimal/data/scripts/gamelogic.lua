-- The smallest complete game: a level of a ground and a crate; a click drops
-- one more crate where the pointer is, and a sound plays when it lands; a
-- right click shoots at the pointer.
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

-- The world reports contacts only between bodies whose tables it holds in
-- objects.world, and only once a level has been loaded: loadLevel() binds
-- objects.world, deadBlocks and blockTable for the contact scoring (each must
-- be a table then). Blocks whose strength runs out are listed in deadBlocks
-- during the physics step (see removeBlocks); two blocks that damage each
-- other add to scoreTable.blocks.score.
objects.world = {}
deadBlocks = {}
scoreTable = { blocks = { score = 0 } }

game = { time = 0, crates = 0, shots = 0, sound = false, landed = {}, met = {} }

-- Called once, right after this file has run: the first values the game
-- keeps. The per-user tables settings, highscores and bi_data are already
-- read (empty on the first start); settings is saved again at exit.
function updateValues()
    settings.starts = (type(settings.starts) == "number" and settings.starts or 0) + 1
    print(string.format("crates: start %d\n", settings.starts))
end

-- Called once after blocks.lua is read: load pictures and sounds, then the
-- level. Paths come from config.lua (imagePath, audioPath, levelPath).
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
    -- loadLevel removes every body, reads blocks.lua again and puts the
    -- level file's table into loadedObjects; a level that fails to load
    -- leaves loadedObjects as it was and says why in the log.
    loadedObjects = nil
    loadLevel(levelPath .. "/level1")
    if not loadedObjects then
        error("crates: level1 did not load")
    end
    for name, body in pairs(loadedObjects.world) do
        createBlock(name, body.definition, body.x, body.y)
    end
    game.crates = 1
    setPhysicsEnabled(true)
end

-- A body of a definition of blocks.lua. createBox(name, sprite, x, y, width,
-- height, density, friction, restitution, collides, projectile, z order)
-- makes its table objects.world[name]; density 0 makes a static body.
function createBlock(name, definition, x, y)
    local d = blockTable[definition]
    createBox(name, d.sprite, x, y, d.width, d.height, d.density, d.friction, d.restitution, true, false, d.z)
    objects.world[name].strength = d.strength
    objects.world[name].materialName = d.materialName
end

function dropCrate(x, y)
    game.crates = game.crates + 1
    local name = "crate" .. game.crates
    createBlock(name, "crate", x, y)
    print(string.format("crates: %s dropped at %.1f\n", name, x))
end

-- A projectile from the left edge towards (x, y). createCircle(name, sprite,
-- x, y, radius, density, friction, restitution, projectile, z order); its
-- table's damageFactors names its entry in blockTable.damageFactors.
function shoot(x, y)
    game.shots = game.shots + 1
    local name = "shot" .. game.shots
    local fromX, fromY = 1, y - 4
    createCircle(name, "SHOT", fromX, fromY, 0.5, 4, 0.5, 0.1, true, 2)
    objects.world[name].damageFactors = "shot"
    local dx, dy = x - fromX, y - fromY
    local length = math.sqrt(dx * dx + dy * dy)
    setVelocity(name, 30 * dx / length, 30 * dy / length)
    print(string.format("crates: %s shot\n", name))
end

-- Called every frame with the frame's time step (twice the same number).
-- Input: cursor.x, cursor.y (pixels) and the key tables keyPressed,
-- keyReleased and keyHold, indexed by key name ("LBUTTON", "ESCAPE", "A").
function update(dt)
    game.time = game.time + dt
    if keyPressed.LBUTTON then
        dropCrate(cursor.x / WORLD_TO_PIXELS, 2)
    end
    if keyPressed.RBUTTON then
        shoot(cursor.x / WORLD_TO_PIXELS, cursor.y / WORLD_TO_PIXELS)
    end
    if keyPressed.ESCAPE then
        requestExit()
    end
    for name, crate in pairs(objects.world) do
        -- The engine writes x, y, angle and sleeping into objects.world[name].
        if name:sub(1, 5) == "crate" and not game.landed[name] and crate.sleeping then
            game.landed[name] = true
            print(string.format("crates: %s landed at y %.1f\n", name, crate.y))
            if game.sound and settings.audioEnabled ~= false then
                -- Every play is refused until the output runs.
                pcall(res.startAudioOutput)
                pcall(res.playAudio, "drop", 1.0, false, 0)
            end
            -- The test run shoots at the first crate once it lies still.
            if deviceModel == "test" and game.shots == 0 then
                shoot(crate.x, crate.y)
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

-- Called when a contact begins, inside the physics step, between two bodies
-- whose tables objects.world holds: between two blocks (bodies made without
-- the projectile flag) with the damage they did each other and whether
-- either gave way, and between a projectile and anything, with the damage
-- and what the block lost. Bodies cannot be made or removed here.
function blockCollision(first, second, damage, hit)
    local pair = first < second and first .. " " .. second or second .. " " .. first
    if not game.met[pair] then
        game.met[pair] = true
        print(string.format("crates: %s and %s met\n", first, second))
    end
end

function projectileCollision(projectile, other, damage, result)
    print(string.format("crates: %s hit %s, damage %.1f, strength left %s\n", projectile, other, damage,
        tostring(objects.world[other] and objects.world[other].strength)))
    -- The test run changes the window's size once the shot has hit, and ends
    -- once the sound has had time to play.
    if deviceModel == "test" and not game.resized then
        game.resized = true
        setResolution(640, 480)
    end
end

-- Called when the window loses or gets the focus, and when it changes size.
function gamePaused()
end

function gameResumed()
end

function resolutionChanged(width, height)
    print(string.format("crates: window %dx%d\n", width, height))
    if deviceModel == "test" and game.resized and not game.quitAt then
        game.quitAt = game.time + 0.5
    end
end

-- Called once at exit, before the settings table is saved.
function calculatePlaytime()
    settings.playTime = (type(settings.playTime) == "number" and settings.playTime or 0) + game.time
    print(string.format("crates: played %.1f s\n", game.time))
end
