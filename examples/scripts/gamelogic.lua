-- The sample game's logic. The engine runs this file with its host table as
-- the globals, so every global defined here is a field of that table, and it
-- calls the functions named below (update, removeBlocks, projectileCollision
-- and the others) by name. The menus and the scripted player live in
-- menus.lua and demo.lua, loaded into the same table.

-- The host table holds the engine's entries and fields; the standard library
-- and the "res" and "particles" objects are in the real globals behind it.
local hostMeta = _G.getmetatable(this)
if hostMeta == nil then
    _G.setmetatable(this, { __index = _G })
elseif hostMeta.__index == nil then
    hostMeta.__index = _G
end

-- Drawing units per world unit, and the mixer tracks used.
WORLD_TO_PIXELS = 20
TRACK_MUSIC = 1
TRACK_EFFECTS = 2
TRACK_HITS = 3
-- Breaks have a track of their own, which the engine lets play three at
-- once: a shot that breaks more blocks in one moment adds no more to the mix
-- (the effects' levels in the generator keep the loudest moment under full
-- scale).
TRACK_BREAKS = 4
-- The level of the effects' tracks (the music's stays at 1).
EFFECTS_LEVEL = 0.5

LEVELS = { "level1", "level2", "level3" }
LANGUAGES = { "en_EN", "de_DE" }

-- Everything of one running game, so that no name clashes with the host's.
game = {
    screen = "title",
    time = 0,
    audioReady = false,
    -- The pointer as the screens see it: mouse, touch or the scripted player.
    pointer = { x = 0, y = 0, down = false, pressed = false, released = false },
    level = nil,
    frame = 0,
}

-- Sling geometry relative to the sling's foot, in world units.
SLING_REST = { x = 0, y = -3.9 }
SLING_TIPS = { back = { x = 0.45, y = -4.05 }, front = { x = -0.4, y = -4.05 } }
MAX_PULL = 3.5
-- A shorter pull lets the shot back into the pouch instead of firing it.
MIN_PULL = 1.25
-- What a cleared level adds for each shot it left over.
SHOT_BONUS = 10000
LAUNCH_FACTOR = 9
-- Seconds of rest after which a shot, or the level's end, is over.
SHOT_SETTLE = 0.3
-- The beat between the last target going and the result: long enough to
-- see it go, and no waiting for what still rolls after it.
LEVEL_END_BEAT = 1.0
-- A shot whose projectiles have settled or left is over this long after
-- the last hit loud enough to hear (the damage after it): what still rocks
-- or rolls then cannot matter.
SHOT_QUIET = 1.5
HIT_OF_NOTE = 1
-- A projectile slower than this (units a second) for SHOT_SETTLE has
-- settled on something; the top of a flight passes within less.
PROJECTILE_SETTLED_SPEED = 2
-- How long a sign by the sling stays up: that it is not ready after a
-- press on it, or that a pull was too short to fire.
SLING_SIGN_SHOWN = 1.5
-- Grass holds a rolling ball back: a target rolling on the ground feels a
-- force against its roll of this share of its weight, and below the speed
-- after it (units a second) it comes to rest. The world's angular damping
-- alone let a knocked target roll to the screen's edge.
ROLLING_RESISTANCE = 0.25
ROLLING_STOP = 0.3
-- A projectile rolls on the grass for about a second: held back at a
-- quarter of its weight it rolled on for seconds after its last hit.
PROJECTILE_ROLLING_RESISTANCE = 0.6
-- The level's sides in world units: the 40 units every window shows. A
-- target knocked past one is out, as if broken: it went off the screen and
-- could not be hit again, and the level could not be cleared.
LEVEL_LEFT = 0
LEVEL_RIGHT = 40
-- The player's volume steps, shown as 0% to 100%: 3 dB apart down from
-- full, and 0% is silence. The master volume's scale loses 10 dB for each
-- tenth below 1, so steps of a tenth left nothing to hear from 60% down.
VOLUME_STEPS = 10
VOLUME_STEP_DB = 3
GRAVITY = 20

---------------------------------------------------------------- start-up

-- Called once, right after this file has run.
function updateValues()
    if type(settings.volume) ~= "number" then
        settings.volume = 1.0
    end
    if type(settings.audioEnabled) ~= "boolean" then
        settings.audioEnabled = true
    end
    if type(settings.language) ~= "string" then
        settings.language = "en_EN"
    end
    settings.runs = (type(settings.runs) == "number" and settings.runs or 0) + 1
    -- Pixels per world unit for the theme layers and the aiming dots.
    physicsToWorld = WORLD_TO_PIXELS
    g_menu_particle_scale = 1
    g_sling_scope_animation = 0
    minWorldScale = 0.5
    loadLuaFile(scriptPath .. "/menus.lua", "")
    loadLuaFile(scriptPath .. "/demo.lua", "")
    print(string.format("sample: start %d, %d highscores\n", settings.runs, countEntries(highscores)))
end

-- Called once the block definitions are in "blockTable".
function createStartUpAssets()
    res.createSpriteSheet(imagePath .. "/blocks.spr")
    res.createSpriteSheet(imagePath .. "/theme.spr")
    res.createSpriteSheet(imagePath .. "/ui.spr")
    res.createCompoSpriteSet(imagePath .. "/sprites.comp")
    res.createBitmapFont(fontPath .. "/FONT_BASIC.fnt")
    res.createBitmapFont(fontPath .. "/FONT_BIG.fnt")
    res.createBitmapFont(fontPath .. "/FONT_MEDIUM.fnt")
    res.createBitmapFont(fontPath .. "/FONT_SMALL.fnt")
    res.useFont("FONT_BASIC")
    res.createTextGroupSet(localizationPath .. "/TEXTS_BASIC.dat")
    getCurrentLocale()
    if settings.language ~= res.getLocale() then
        setLanguage(settings.language)
    end
    createSounds()
    loadParticleFile()
    setTheme("MEADOW")
    setPhysicsSimulationScale(WORLD_TO_PIXELS)
    -- A window configured smaller than the menus can hold grows at once.
    resolutionChanged(screenWidth or 800, screenHeight or 600)
    startDemoFromConfiguration()
end

-- Sound is optional: a machine without an audio device still plays silently.
function createSounds()
    local ok, message = pcall(function()
        res.createAudioOutput(2, 16, 44100)
        for _, name in ipairs({ "wood_hit", "wood_break", "stone_hit", "stone_break", "ice_hit", "ice_break",
                                "target_pop", "sling_stretch", "launch", "split", "click", "fanfare" }) do
            res.createAudio(audioPath .. "/" .. name .. ".wav", name, false)
        end
        -- MP3 where the build had an encoder, else the WAV it was made from.
        local music = audioPath .. "/music.mp3"
        if not checkForLuaFile(music) then
            music = audioPath .. "/music.wav"
        end
        res.createAudio(music, "music", true)
        -- The clips peak near full scale: several blocks breaking at once
        -- over the music would clip, so the effects keep headroom.
        res.setTrackVolume(EFFECTS_LEVEL, TRACK_EFFECTS)
        res.setTrackVolume(EFFECTS_LEVEL, TRACK_HITS)
        res.setTrackVolume(EFFECTS_LEVEL, TRACK_BREAKS)
        res.setMasterVolume(settings.volume)
    end)
    game.audioReady = ok
    if not ok then
        print("sample: playing without sound: " .. tostring(message) .. "\n")
    elseif settings.audioEnabled then
        playMusic()
    end
end

-- The output refuses every play until it runs, and the first activation
-- (gameResumed) comes before the engine starts it: with sound on, the output
-- is started here first, or the start-up music would be lost.
function playMusic()
    if game.audioReady and settings.audioEnabled and not res.isAudioPlaying("music") then
        pcall(res.startAudioOutput)
        pcall(res.playAudio, "music", 0.45, true, TRACK_MUSIC)
    end
end

function playSound(name, volume, track)
    if game.audioReady and settings.audioEnabled then
        pcall(res.playAudio, name, volume or 1.0, false, track or TRACK_EFFECTS)
    end
end

function setAudioEnabled(enabled)
    settings.audioEnabled = enabled
    if game.audioReady then
        if enabled then
            res.startAudioOutput()
            playMusic()
        else
            res.stopAllAudio()
            res.stopAudioOutput()
        end
    end
    saveSettings()
end

-- The master volume of a step (settings.volume keeps the master volume,
-- which the engine reads at start and its volume keys change).
function volumeOfStep(step)
    if step <= 0 then
        return 0
    end
    return (100 - (VOLUME_STEPS - math.min(step, VOLUME_STEPS)) * VOLUME_STEP_DB) / 100
end

-- The step nearest to a master volume; anything above silence is at least
-- the first step.
function stepOfVolume(volume)
    if volume <= 0 then
        return 0
    end
    local step = math.floor(VOLUME_STEPS - (1 - volume) * 100 / VOLUME_STEP_DB + 0.5)
    return math.max(1, math.min(VOLUME_STEPS, step))
end

function stepVolume(steps)
    local step = math.max(0, math.min(VOLUME_STEPS, stepOfVolume(settings.volume) + steps))
    settings.volume = volumeOfStep(step)
    if game.audioReady then
        res.setMasterVolume(settings.volume)
    end
    saveSettings()
end

function setLanguage(language)
    local ok, message = pcall(function()
        res.loadLocale("TEXTS_BASIC", language)
        res.useLocale(language)
    end)
    if not ok then
        print("sample: no language " .. tostring(language) .. ": " .. tostring(message) .. "\n")
        res.loadLocale("TEXTS_BASIC", "en_EN")
        res.useLocale("en_EN")
        language = "en_EN"
    end
    settings.language = language
end

function nextLanguage()
    for i, language in ipairs(LANGUAGES) do
        if language == settings.language then
            return LANGUAGES[i % #LANGUAGES + 1]
        end
    end
    return LANGUAGES[1]
end

-- A save that fails (a full disk, a folder that cannot be written) leaves
-- the previous file as it was; the game goes on and says so.
function savePlayerFile(file, tableName)
    local ok, message = pcall(saveLuaFile, file, tableName, true)
    if not ok then
        print("sample: could not save " .. file .. ": " .. tostring(message) .. "\n")
    end
    return ok
end

-- Saved at once as well as at exit, so that a crash keeps the change.
function saveSettings()
    savePlayerFile("settings.lua", "settings")
end

function countEntries(t)
    local n = 0
    for _ in pairs(t) do
        n = n + 1
    end
    return n
end

---------------------------------------------------------------- camera

-- The whole level (40 units wide) fits the window; the ground line sits a
-- sixth of the height above the bottom.
function placeCamera()
    local w, h = screenWidth or 800, screenHeight or 600
    game.worldScale = math.max(0.5, math.min(w / 800, h / 600))
    game.topLeftX = -(w / game.worldScale - 800) / 2
    game.topLeftY = -(h - h / 6) / game.worldScale
    setWorldScale(game.worldScale)
    setTopLeft(game.topLeftX, game.topLeftY)
end

function worldToScreen(x, y)
    return (x * WORLD_TO_PIXELS - game.topLeftX) * game.worldScale, (y * WORLD_TO_PIXELS - game.topLeftY) * game.worldScale
end

function screenToWorld(x, y)
    return (x / game.worldScale + game.topLeftX) / WORLD_TO_PIXELS, (y / game.worldScale + game.topLeftY) / WORLD_TO_PIXELS
end

-- Render state for drawing in world pixels, and for the screen.
function useWorldState()
    setRenderState(-game.topLeftX, -game.topLeftY, game.worldScale, game.worldScale, 0, 0, 0, 1)
end

function useScreenState()
    setRenderState(0, 0, 1, 1, 0, 0, 0, 1)
end

-- The menus are laid out for windows down to MIN_SCREEN_WIDTH x
-- MIN_SCREEN_HEIGHT (menus.lua); a smaller window is made that big.
function resolutionChanged(width, height)
    if (width < MIN_SCREEN_WIDTH or height < MIN_SCREEN_HEIGHT) and setResolution then
        setResolution(math.max(width, MIN_SCREEN_WIDTH), math.max(height, MIN_SCREEN_HEIGHT))
    end
    screenWidth, screenHeight = width, height
    placeCamera()
end

---------------------------------------------------------------- levels

-- Builds a level from its file: the engine clears the scene and runs the
-- file into "loadedObjects"; the bodies are made here from the definitions.
function startLevel(index)
    local name = LEVELS[index]
    objects.world = {}
    objects.joints = {}
    deadBlocks = {}
    loadedObjects = nil
    scoreTable = { blocks = { score = 0 } }
    loadLevel(levelPath .. "/" .. name)
    local data = loadedObjects
    if type(data) ~= "table" or type(data.world) ~= "table" then
        print("sample: level " .. name .. " did not load\n")
        game.loadError = name
        showScreen("levels")
        return false
    end
    game.loadError = nil
    game.level = {
        index = index,
        name = name,
        time = 0,
        frame = 0,
        state = "aim",
        shots = {},
        shotsLeft = 0,
        targetsLeft = 0,
        blocksBroken = 0,
        projectiles = {},
        projectileCount = 0,
        targets = {},
        stillTime = 0,
        hitSoundTime = {},
    }
    for _, kind in ipairs(data.counts and data.counts.projectiles or { "BALL", "BALL", "BALL" }) do
        table.insert(game.level.shots, kind)
    end
    game.level.shotsLeft = #game.level.shots
    objects.theme = data.theme or "MEADOW"
    objects.physicsToWorld = WORLD_TO_PIXELS
    setTheme(objects.theme)
    buildWorld(data.world)
    createBox("ground", "", 20, 1, 400, 2, 0, 0.9, 0.1, true, false, 0)
    placeCamera()
    setPhysicsEnabled(true)
    startNewTrajectory()
    showScreen("play")
    return true
end

-- Entries in name order: the bodies are made the same way on every run.
function buildWorld(entries)
    local names = {}
    for name, entry in pairs(entries) do
        if type(entry) == "table" then
            table.insert(names, name)
        end
    end
    table.sort(names)
    for _, name in ipairs(names) do
        local entry = entries[name]
        if entry.definition == "SLING" then
            game.level.sling = { x = entry.x, y = entry.y }
        else
            createBlock(name, entry)
        end
    end
    if not game.level.sling then
        game.level.sling = { x = 6, y = 0 }
    end
end

function createBlock(name, entry)
    local def = blockTable.blocks[entry.definition]
    if not def then
        print("sample: no block definition " .. tostring(entry.definition) .. "\n")
        return
    end
    if def.shape == "circle" then
        createCircle(name, def.sprite, entry.x, entry.y, def.radius, def.density, def.friction, def.restitution,
                     false, 1)
    else
        createBox(name, def.sprite, entry.x, entry.y, def.width, def.height, def.density, def.friction,
                  def.restitution, true, false, 1)
    end
    local body = objects.world[name]
    body.definition = entry.definition
    body.strength = def.strength
    body.maxStrength = def.strength
    body.defence = def.defence
    body.materialName = def.material
    body.isTarget = def.target == true
    body.damaged = false
    if entry.angle and entry.angle ~= 0 then
        setRotation(name, entry.angle)
    end
    if def.target then
        game.level.targetsLeft = game.level.targetsLeft + 1
        table.insert(game.level.targets, name)
    end
end

function slingRest()
    local sling = game.level.sling
    return sling.x + SLING_REST.x, sling.y + SLING_REST.y
end

function currentShotKind()
    local level = game.level
    return level.shots[#level.shots - level.shotsLeft + 1]
end

---------------------------------------------------------------- play

function updatePlay(dt)
    local level = game.level
    local p = game.pointer
    if keyPressed.ESCAPE then
        setPaused(not level.paused)
    end
    if level.paused then
        return
    end
    level.time = level.time + dt
    level.frame = level.frame + 1
    g_sling_scope_animation = level.time
    knockOutTargetsPastTheSides()
    -- The last target gone, the level ends after a beat, whatever moves.
    if level.targetsLeft == 0 then
        level.clearedTime = level.clearedTime or level.time
        if level.time - level.clearedTime >= LEVEL_END_BEAT then
            finishLevel(true)
            return
        end
    end
    -- A press on the sling while it is not ready is kept while it is held:
    -- the pull starts once the sling is ready.
    if level.state ~= "aim" and p.pressed and nearSling(p) and level.special ~= "split" then
        showSlingSign("HINT_NOT_READY")
        level.heldPress = true
    end
    if p.released or not p.down then
        level.heldPress = false
    end
    if level.state == "aim" then
        updateAim(p)
    elseif level.state == "flying" then
        updateFlight(dt, p)
    elseif level.state == "settle" then
        level.stillTime = hasMovingObjects and 0 or level.stillTime + dt
        level.settleTime = level.settleTime + dt
        if level.targetsLeft > 0 and (level.stillTime > SHOT_SETTLE or quietTime() > SHOT_QUIET or
                                      level.settleTime > 6) then
            finishLevel(false)
        end
    end
end

-- Targets whose centre has passed a side of the level, in name order.
function knockOutTargetsPastTheSides()
    local level = game.level
    for _, name in ipairs(level.targets) do
        local body = objects.world[name]
        if body and (body.x < LEVEL_LEFT or body.x > LEVEL_RIGHT) then
            breakBlock(name, body)
        end
    end
end

-- Escape in a level pauses it (and resumes it): the world stands still and
-- the pause panel offers to go on or to leave.
function setPaused(paused)
    local level = game.level
    if level and level.state ~= "result" and level.paused ~= paused then
        level.paused = paused
        level.pulling = false
        level.pull = nil
        level.heldPress = false
        setPhysicsEnabled(not paused)
    end
end

-- The sign by the sling, for SLING_SIGN_SHOWN seconds.
function showSlingSign(textId)
    local level = game.level
    level.slingSign = textId
    level.slingSignTime = level.time
end

-- Seconds since the last hit of note, or since the launch.
function quietTime()
    local level = game.level
    return level.time - math.max(level.launchTime or 0, level.lastHitTime or 0)
end

-- Whether the pointer is on the pouch, where a pull starts.
function nearSling(p)
    local rx, ry = slingRest()
    local px, py = screenToWorld(p.x, p.y)
    local dx, dy = px - rx, py - ry
    return dx * dx + dy * dy < 2.5 * 2.5
end

function updateAim(p)
    local level = game.level
    if level.targetsLeft == 0 then
        level.state = "settle"
        level.settleTime = 0
        return
    end
    if level.shotsLeft == 0 then
        level.state = "settle"
        level.settleTime = 0
        return
    end
    local rx, ry = slingRest()
    local px, py = screenToWorld(p.x, p.y)
    if not level.pulling and ((p.pressed and nearSling(p)) or (level.heldPress and p.down)) then
        level.pulling = true
        level.heldPress = false
        level.slingSign = nil
        playSound("sling_stretch", 0.6)
    end
    if level.pulling then
        local dx, dy = rx - px, ry - py
        local length = math.sqrt(dx * dx + dy * dy)
        if length > MAX_PULL then
            dx, dy = dx / length * MAX_PULL, dy / length * MAX_PULL
        end
        level.pull = { x = dx, y = dy }
        rubberBandPos = { x = rx - dx, y = ry - dy }
        if p.released then
            level.pulling = false
            if dx * dx + dy * dy >= MIN_PULL * MIN_PULL then
                launch(dx * LAUNCH_FACTOR, dy * LAUNCH_FACTOR)
            else
                showSlingSign("HINT_PULL_FURTHER")
            end
            level.pull = nil
        end
    else
        level.pull = nil
    end
end

function newProjectile(kind, x, y, vx, vy)
    local level = game.level
    local def = blockTable.projectiles[kind]
    level.projectileCount = level.projectileCount + 1
    local name = "projectile_" .. level.projectileCount
    createCircle(name, def.sprite, x, y, def.radius, def.density, def.friction, def.restitution, true, 2)
    local body = objects.world[name]
    body.damageFactors = def.damageFactors
    body.projectileKind = kind
    setVelocity(name, vx, vy)
    table.insert(level.projectiles, name)
    return name
end

function launch(vx, vy)
    local level = game.level
    local kind = currentShotKind()
    local rx, ry = slingRest()
    local x, y = rx - vx / LAUNCH_FACTOR, ry - vy / LAUNCH_FACTOR
    level.shotsLeft = level.shotsLeft - 1
    level.projectiles = {}
    local name = newProjectile(kind, x, y, vx, vy)
    currentProjectileName = name
    level.special = blockTable.projectiles[kind].special
    level.state = "flying"
    level.flightTime = 0
    level.trailTime = 0
    level.stillTime = 0
    level.launchTime = level.time
    startNewTrajectory()
    particles.addParticles("LAUNCH_PUFF", 4, x * WORLD_TO_PIXELS, y * WORLD_TO_PIXELS, 10, 10, 0, false, false)
    playSound("launch", 0.8)
end

-- The special action of the projectile in flight: the splitter becomes three.
function useSpecial()
    local level = game.level
    if level.special ~= "split" then
        return
    end
    level.special = "used"
    local first = level.projectiles[1]
    local body = objects.world[first]
    if not body then
        return
    end
    local x, y, vx, vy = body.x, body.y, body.xVel or 0, body.yVel or 0
    local piece = blockTable.projectiles[body.projectileKind].piece
    local speed = math.max(0.01, math.sqrt(vx * vx + vy * vy))
    -- The pieces start beside the ball, across its path, and fan out.
    local nx, ny = -vy / speed, vx / speed
    for _, side in ipairs({ -1, 1 }) do
        local turn = 0.22 * side
        local c, s = math.cos(turn), math.sin(turn)
        newProjectile(piece, x + nx * 0.8 * side, y + ny * 0.8 * side, c * vx - s * vy, s * vx + c * vy)
    end
    addPuffToTrajectory(0, x * WORLD_TO_PIXELS, y * WORLD_TO_PIXELS)
    particles.addParticles("LAUNCH_PUFF", 6, x * WORLD_TO_PIXELS, y * WORLD_TO_PIXELS, 10, 10, 0, false, false)
    playSound("split", 0.8)
end

function updateFlight(dt, p)
    local level = game.level
    level.flightTime = level.flightTime + dt
    level.trailTime = level.trailTime + dt
    local first = objects.world[level.projectiles[1]]
    if p.pressed and level.flightTime > 0.1 then
        useSpecial()
    end
    if first and level.trailTime > 0.04 then
        level.trailTime = 0
        for i, name in ipairs(level.projectiles) do
            local body = objects.world[name]
            if body and i <= 3 then
                addToTrajectory(i - 1, body.x * WORLD_TO_PIXELS, body.y * WORLD_TO_PIXELS)
            end
        end
    end
    -- The shot is over once everything has come to rest, or once every
    -- projectile has left the screen to a side or fallen below the ground
    -- (one above the screen comes back), or once the projectiles on the
    -- screen have settled and no hit of note has come for a while.
    local left = screenToWorld(0, 0)
    local right = screenToWorld(screenWidth, 0)
    local away, settled = true, true
    for _, name in ipairs(level.projectiles) do
        local body = objects.world[name]
        if body and body.x > left - 1 and body.x < right + 1 and body.y < 10 then
            away = false
            local vx, vy = body.xVel or 0, body.yVel or 0
            local slow = vx * vx + vy * vy < PROJECTILE_SETTLED_SPEED * PROJECTILE_SETTLED_SPEED
            body.slowTime = slow and (body.slowTime or 0) + dt or 0
            settled = settled and body.slowTime > SHOT_SETTLE
        end
    end
    level.stillTime = hasMovingObjects and 0 or level.stillTime + dt
    local over = away or level.stillTime > SHOT_SETTLE or (settled and quietTime() > SHOT_QUIET)
    if level.flightTime > SHOT_SETTLE and over or level.flightTime > 10 then
        endShot()
    end
end

function endShot()
    local level = game.level
    for _, name in ipairs(level.projectiles) do
        if objects.world[name] then
            removeObject(name)
            objects.world[name] = nil
        end
    end
    level.projectiles = {}
    currentProjectileName = nil
    if level.targetsLeft == 0 or level.shotsLeft == 0 then
        level.state = "settle"
        level.settleTime = 0
        level.stillTime = 0
    else
        level.state = "aim"
    end
end

function finishLevel(cleared)
    local level = game.level
    if level.state == "result" then
        return
    end
    level.state = "result"
    level.cleared = cleared
    level.bonus = cleared and level.shotsLeft * SHOT_BONUS or 0
    scoreTable.blocks.score = scoreTable.blocks.score + level.bonus
    local score = math.floor(scoreTable.blocks.score)
    level.score = score
    level.stars = 0
    local limits = starTable[level.name]
    if cleared and type(limits) == "table" then
        for i = 1, 3 do
            if type(limits[i]) == "number" and score >= limits[i] then
                level.stars = i
            end
        end
    end
    local best = highscores[level.name]
    if type(best) ~= "table" then
        best = { score = 0, stars = 0 }
    end
    -- A lost level keeps no best: its score is only shown.
    level.newBest = cleared and score > best.score
    local clearedBefore = best.cleared == true
    if cleared then
        highscores[level.name] = { score = math.max(best.score, score), stars = math.max(best.stars, level.stars),
                                   cleared = true }
    end
    -- The game is done when this clear leaves every level cleared: at the
    -- clear that completed the set, in whatever order the levels were
    -- played, and at each clear of the last level after it.
    level.gameDone = cleared and allLevelsCleared() and (level.index == #LEVELS or not clearedBefore)
    highscores.last = { level = level.name, score = score, stars = level.stars, cleared = cleared,
                        blocksBroken = level.blocksBroken }
    savePlayerFile("highscores.lua", "highscores")
    print(string.format("sample: %s %s, score %d, %d stars, %d blocks broken, %d targets left, %d of %d shots\n",
                        level.name, cleared and "cleared" or "failed", score, level.stars, level.blocksBroken,
                        level.targetsLeft, #level.shots - level.shotsLeft, #level.shots))
    playSound(cleared and "fanfare" or "click", 0.9)
    showScreen("result")
end

-- Whether the highscores hold every level as cleared (a best of an older
-- file without the mark may be a lost level's score).
function allLevelsCleared()
    for _, name in ipairs(LEVELS) do
        local best = highscores[name]
        if type(best) ~= "table" or best.cleared ~= true then
            return false
        end
    end
    return true
end

function leaveLevel()
    setPhysicsEnabled(false)
    if game.level then
        for _, name in ipairs(game.level.projectiles) do
            if objects.world[name] then
                removeObject(name)
                objects.world[name] = nil
            end
        end
    end
    particles.clear("ingame")
    game.level = nil
end

---------------------------------------------------------------- engine calls

-- Rolling resistance of the targets and projectiles on the ground (the
-- ground's top is y = 0).
function applyForcesAtPhysicsStep()
    local level = game.level
    if not level or level.paused then
        return
    end
    local groups = { { level.targets, ROLLING_RESISTANCE }, { level.projectiles, PROJECTILE_ROLLING_RESISTANCE } }
    for _, group in ipairs(groups) do
        for _, name in ipairs(group[1]) do
            local body = objects.world[name]
            if body then
                holdBackRoll(name, body, group[2])
            end
        end
    end
end

-- The engine writes no velocity into a block's table, only its position
-- each frame: a target's velocity is how far it moved since the last frame.
-- Slower than a hundredth of a unit a second it is only settling.
function holdBackRoll(name, body, resistance)
    local track = body.track
    if not track or body.sleeping then
        body.track = { x = body.x, y = body.y, time = game.time, vx = 0, vy = 0 }
        return
    end
    if game.time > track.time then
        local dt = game.time - track.time
        track.vx, track.vy = (body.x - track.x) / dt, (body.y - track.y) / dt
        track.x, track.y, track.time = body.x, body.y, game.time
    end
    local speed = math.abs(track.vx)
    if body.y < -(body.radius + 0.25) or math.abs(track.vy) > 1 or speed < 0.01 then
        return
    end
    if speed >= ROLLING_STOP then
        local force = resistance * body.mass * GRAVITY
        applyForceNative(name, track.vx > 0 and -force or force, 0, body.x, body.y)
    else
        setVelocity(name, 0, 0)
        setAngularVelocity(name, 0)
    end
end

function clearLuaForceFunctions()
end

-- Blocks broken during the last physics step: the engine lists them, the
-- bodies go here (no body may be removed inside the step).
function removeBlocks()
    local names = {}
    for name in pairs(deadBlocks) do
        table.insert(names, name)
    end
    if #names == 0 then
        return
    end
    table.sort(names)
    for _, name in ipairs(names) do
        breakBlock(name, deadBlocks[name])
        deadBlocks[name] = nil
    end
end

function breakBlock(name, body)
    local level = game.level
    local def = blockTable.blocks[body.definition]
    local material = blockTable.materials[body.materialName]
    if objects.world[name] then
        removeObject(name)
        objects.world[name] = nil
    end
    if not (level and def and material) then
        return
    end
    local x, y = body.x * WORLD_TO_PIXELS, body.y * WORLD_TO_PIXELS
    local w = (def.width or def.radius * 2) * WORLD_TO_PIXELS
    local h = (def.height or def.radius * 2) * WORLD_TO_PIXELS
    particles.addParticles(material.particles, 10, x, y, w, h, body.angle or 0, false, false)
    playSound(material.crash, 0.9, TRACK_BREAKS)
    scoreTable.blocks.score = scoreTable.blocks.score + material.points
    level.blocksBroken = level.blocksBroken + 1
    level.lastHitTime = level.time
    if body.isTarget then
        level.targetsLeft = level.targetsLeft - 1
    end
end

-- A block below half of its strength shows its damaged picture.
function showDamage(name)
    local body = objects.world[name]
    if type(body) ~= "table" or body.damaged or type(body.strength) ~= "number" then
        return
    end
    if body.strength < body.maxStrength / 2 then
        body.damaged = true
        setSprite(name, blockTable.blocks[body.definition].damaged)
    end
end

function hitSound(name, damage)
    local level = game.level
    local body = objects.world[name]
    if not (level and type(body) == "table" and body.materialName) or damage < 1 then
        return
    end
    local material = blockTable.materials[body.materialName]
    local last = level.hitSoundTime[body.materialName] or -1
    if material and level.time - last > 0.08 then
        level.hitSoundTime[body.materialName] = level.time
        playSound(material.hit, math.min(1, damage / 20), TRACK_HITS)
    end
end

-- A hit of note: one loud enough to hear, on a block it hurt (more than
-- the block's defence). The ground, without strength, has none.
function noteHit(name, damage)
    local level = game.level
    local body = objects.world[name]
    if level and type(body) == "table" and type(body.strength) == "number" and damage >= HIT_OF_NOTE and
        damage > (body.defence or 0) then
        level.lastHitTime = level.time
    end
end

function projectileCollision(projectile, other, damage, result)
    showDamage(other)
    hitSound(other, damage)
    noteHit(other, damage)
end

function blockCollision(first, second, damage, hit)
    if hit then
        showDamage(first)
        showDamage(second)
    end
    hitSound(first, damage)
    noteHit(first, damage)
    noteHit(second, damage)
end

function gamePaused()
    if game.audioReady then
        res.stopAudio("music")
    end
end

function gameResumed()
    playMusic()
end

function calculatePlaytime()
    settings.playTime = (type(settings.playTime) == "number" and settings.playTime or 0) + game.time
end

---------------------------------------------------------------- frame

-- Mouse and touch as one pointer; the scripted player replaces both.
function readPointer()
    local p = game.pointer
    local wasDown = p.down
    if demoPlayer and demoPlayer.active then
        demoPlayer.drive(p)
    elseif touchcount and touchcount > 0 then
        for _, touch in pairs(touches) do
            p.x, p.y = touch.x, touch.y
            break
        end
        p.down = true
    else
        p.x, p.y = cursor.x or 0, cursor.y or 0
        p.down = keyHold.LBUTTON == true
    end
    -- A press and a release that both came since the last frame leave the
    -- held state as it was; only the button's edges tell of the click.
    local same = p.down == wasDown
    p.pressed = (p.down and not wasDown) or (same and keyPressed.LBUTTON == true)
    p.released = (wasDown and not p.down) or (same and keyReleased.LBUTTON == true)
end

function update(dt)
    game.time = game.time + dt
    game.frame = game.frame + 1
    readPointer()
    if demoPlayer and demoPlayer.active then
        demoPlayer.update(dt)
    end
    updateScreen(dt)
    drawScreen()
end
