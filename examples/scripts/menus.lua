-- The screens of the sample game: title, level choice, settings, the level
-- in play with its head-up display, and the result. Widgets are drawn and
-- answered in one pass: a button reports a click in the frame the pointer is
-- released over it, when the press began over it too.

ui = { pressX = -1, pressY = -1 }

TEXTS = "TEXTS_BASIC"
-- Not a registered text set: its "ids" are drawn as they are.
RAW = "RAW"

function showScreen(name)
    game.screen = name
    game.screenTime = 0
    if name == "title" or name == "levels" or name == "settings" then
        if game.level then
            leaveLevel()
        end
        setTheme("MEADOW")
        placeCamera()
    end
end

function updateScreen(dt)
    game.screenTime = (game.screenTime or 0) + dt
    local p = game.pointer
    if p.pressed then
        ui.pressX, ui.pressY = p.x, p.y
    end
    if game.screen == "play" then
        updatePlay(dt)
    elseif keyPressed.ESCAPE then
        if game.screen == "title" then
            requestExit()
        else
            showScreen("title")
        end
    end
end

function drawScreen()
    local draw = SCREENS[game.screen]
    if draw then
        draw()
    end
end

---------------------------------------------------------------- widgets

local function inside(x, y, bx, by, w, h)
    return x >= bx and x < bx + w and y >= by and y < by + h
end

function ui.button(textSet, textId, x, y, w, h, sprite)
    local p = game.pointer
    local over = inside(p.x, p.y, x, y, w, h)
    local pressedHere = inside(ui.pressX, ui.pressY, x, y, w, h)
    local picture = sprite or "BUTTON"
    if picture == "BUTTON" and over and p.down and pressedHere then
        picture = "BUTTON_DOWN"
    end
    res.drawSprite(picture, x, y, "TOP", "LEFT", w, h)
    if textId then
        res.drawString(textSet, textId, x + w / 2, y + h / 2, "VCENTER", "HCENTER")
    end
    local clicked = over and pressedHere and p.released
    if clicked then
        playSound("click", 0.7)
    end
    return clicked
end

function ui.text(textSet, textId, x, y, vertical, horizontal)
    res.drawString(textSet, textId, x, y, vertical or "TOP", horizontal or "LEFT")
end

function ui.textOf(textId)
    return res.getString(TEXTS, textId)
end

function ui.stars(count, x, y, size)
    local sprite = size == "big" and "STAR_BIG" or "STAR"
    local step = size == "big" and 72 or 34
    for i = 1, 3 do
        res.drawSprite(sprite .. (i <= count and "_ON" or "_OFF"), x + (i - 2) * step, y)
    end
end

-- Where the centre column's buttons go.
local function column(row)
    local w = 240
    return (screenWidth - w) / 2, screenHeight * 0.42 + row * 62, w, 48
end

---------------------------------------------------------------- scene

local function drawSling(sprite)
    local sling = game.level and game.level.sling or { x = 6, y = 0 }
    useWorldState()
    res.drawSprite(sprite, sling.x * WORLD_TO_PIXELS, sling.y * WORLD_TO_PIXELS)
end

local function drawBand(tip, px, py)
    local sling = game.level.sling
    local x1, y1 = worldToScreen(sling.x + tip.x, sling.y + tip.y)
    local x2, y2 = worldToScreen(px, py)
    useScreenState()
    drawLine2D(x1, y1, x2, y2, math.max(2, 4 * game.worldScale), 70, 40, 20, 255)
end

-- Where the pouch is: pulled back while aiming, else at rest between the
-- fork's tips, empty once the shot has left.
local function pouchPosition(level)
    local rx, ry = slingRest()
    if level.state == "aim" and level.pull then
        return rx - level.pull.x, ry - level.pull.y
    end
    return rx, ry
end

-- The loaded projectile in the pouch, and the aiming dots while pulling.
local function drawLoadedShot(level, px, py)
    local kind = level.state == "aim" and currentShotKind()
    if not kind then
        return
    end
    useWorldState()
    res.drawSprite(blockTable.projectiles[kind].sprite, px * WORLD_TO_PIXELS, py * WORLD_TO_PIXELS)
    if level.pull then
        drawSlingScopeNative(level.pull.x * LAUNCH_FACTOR, level.pull.y * LAUNCH_FACTOR, 0)
    end
end

-- The bands are always there: the back one behind the shot and the fork,
-- the front one over both, as it is tied to the front of the fork. Drawn
-- under the front of the fork, the short bands of a resting pouch were
-- hidden, and after a launch there were none.
local function drawPlayScene()
    local level = game.level
    local px, py = pouchPosition(level)
    drawBackgroundNative()
    drawSling("SLING_BACK")
    drawGameNative()
    drawBand(SLING_TIPS.back, px, py)
    drawLoadedShot(level, px, py)
    drawSling("SLING_FRONT")
    drawBand(SLING_TIPS.front, px, py)
    drawForegroundNative()
    useScreenState()
end

local function drawMenuScene()
    drawBackgroundNative()
    useWorldState()
    res.drawCompoSprite("SLING_WHOLE", 6 * WORLD_TO_PIXELS, 0)
    drawForegroundNative()
    useScreenState()
    -- A few sparks rise over the menus.
    if math.floor(game.time * 4) ~= math.floor((game.time - 0.016) * 4) then
        particles.addParticles("MENU_SPARKLE", 1, screenWidth / 2, screenHeight * 0.8, screenWidth * 0.8, 20, 0,
                               false, true)
    end
end

---------------------------------------------------------------- screens

local function drawTitle()
    drawMenuScene()
    res.useFont("FONT_BIG")
    ui.text(TEXTS, "TITLE", screenWidth / 2, screenHeight * 0.04, "TOP", "HCENTER")
    res.useFont("FONT_BASIC")
    res.drawCompoSprite("LOGO", screenWidth / 2, screenHeight * 0.37)
    if ui.button(TEXTS, "MENU_PLAY", column(0)) then
        showScreen("levels")
    end
    if ui.button(TEXTS, "MENU_SETTINGS", column(1)) then
        showScreen("settings")
    end
    if ui.button(TEXTS, "MENU_QUIT", column(2)) then
        requestExit()
    end
end

local function drawLevels()
    drawMenuScene()
    res.useFont("FONT_BIG")
    ui.text(TEXTS, "LEVELS_TITLE", screenWidth / 2, screenHeight * 0.08, "TOP", "HCENTER")
    res.useFont("FONT_BASIC")
    local size, gap = 96, 60
    local left = (screenWidth - (#LEVELS * size + (#LEVELS - 1) * gap)) / 2
    for i, name in ipairs(LEVELS) do
        local x, y = left + (i - 1) * (size + gap), screenHeight * 0.3
        res.useFont("FONT_BIG")
        local clicked = ui.button(RAW, tostring(i), x, y, size, size, "BUTTON_LEVEL")
        res.useFont("FONT_BASIC")
        local best = highscores[name]
        ui.stars(type(best) == "table" and best.stars or 0, x + size / 2, y + size + 24)
        ui.text(TEXTS, "LEVEL_NAME_" .. i, x + size / 2, y + size + 48, "TOP", "HCENTER")
        if type(best) == "table" and best.score > 0 then
            ui.text(RAW, string.format("%d", best.score), x + size / 2, y + size + 76, "TOP", "HCENTER")
        end
        if clicked then
            startLevel(i)
            return
        end
    end
    if game.loadError then
        ui.text(TEXTS, "LEVEL_FAILED_TO_LOAD", screenWidth / 2, screenHeight * 0.74, "TOP", "HCENTER")
    end
    local x, _, w, h = column(0)
    if ui.button(TEXTS, "MENU_BACK", x, screenHeight - 80, w, h) then
        showScreen("title")
    end
end

local function drawSettings()
    drawMenuScene()
    res.useFont("FONT_BIG")
    ui.text(TEXTS, "SETTINGS_TITLE", screenWidth / 2, screenHeight * 0.08, "TOP", "HCENTER")
    res.useFont("FONT_BASIC")
    local x, y, w, h = column(-2)
    ui.text(TEXTS, "SETTINGS_VOLUME", screenWidth / 2, y - 28, "TOP", "HCENTER")
    if ui.button(RAW, "-", x, y, 56, h, "BUTTON_SMALL") then
        setVolume(settings.volume - 0.1)
    end
    ui.text(RAW, string.format("%d%%", math.floor(settings.volume * 100 + 0.5)), screenWidth / 2, y + h / 2,
            "VCENTER", "HCENTER")
    if ui.button(RAW, "+", x + w - 56, y, 56, h, "BUTTON_SMALL") then
        setVolume(settings.volume + 0.1)
    end
    x, y, w, h = column(-1)
    local audioText = settings.audioEnabled and "SETTINGS_AUDIO_ON" or "SETTINGS_AUDIO_OFF"
    if ui.button(TEXTS, audioText, x, y + 20, w, h) then
        setAudioEnabled(not settings.audioEnabled)
    end
    res.drawSprite(settings.audioEnabled and "ICON_SOUND_ON" or "ICON_SOUND_OFF", x - 30, y + 20 + h / 2)
    x, y, w, h = column(0)
    if ui.button(TEXTS, "SETTINGS_LANGUAGE", x - 40, y + 40, w + 80, h) then
        setLanguage(nextLanguage())
        saveSettings()
    end
    x, y, w, h = column(2)
    if ui.button(TEXTS, "MENU_BACK", x, y, w, h) then
        showScreen("title")
    end
end

local function drawHud(level)
    ui.text(RAW, ui.textOf("HUD_SCORE") .. " " .. string.format("%d", math.floor(scoreTable.blocks.score)), 16, 12)
    -- The shots still to come, next one first.
    local x = screenWidth - 24
    for i = #level.shots, #level.shots - level.shotsLeft + 1, -1 do
        res.drawSprite(blockTable.projectiles[level.shots[i]].sprite, x, 24)
        x = x - 28
    end
    ui.text(TEXTS, "HUD_SHOTS", x - 4, 24, "VCENTER", "RIGHT")
    if level.index == 1 and level.shotsLeft == #level.shots and level.state == "aim" then
        ui.text(TEXTS, "HINT_AIM", screenWidth / 2, 60, "TOP", "HCENTER")
    elseif level.state == "flying" and level.special == "split" then
        ui.text(TEXTS, "HINT_SPECIAL", screenWidth / 2, 60, "TOP", "HCENTER")
    end
    -- A press on the sling while a shot is still under way.
    if level.notReadyTime and level.time - level.notReadyTime < NOT_READY_SHOWN then
        local sx, sy = worldToScreen(slingRest())
        ui.text(TEXTS, "HINT_NOT_READY", math.max(8, sx - 60), sy - 70)
    end
    if demoPlayer and demoPlayer.active then
        ui.text(TEXTS, "DEMO", 16, screenHeight - 36)
    end
end

local function drawPlay()
    drawPlayScene()
    drawHud(game.level)
end

local function drawResult()
    local level = game.level
    if not level then
        showScreen("levels")
        return
    end
    drawPlayScene()
    local w, h = 440, 330
    local x, y = (screenWidth - w) / 2, (screenHeight - h) / 2
    res.drawSprite("PANEL", x, y, "TOP", "LEFT", w, h)
    res.useFont("FONT_BIG")
    ui.text(TEXTS, level.cleared and "RESULT_CLEARED" or "RESULT_FAILED", screenWidth / 2, y + 20, "TOP", "HCENTER")
    res.useFont("FONT_BASIC")
    ui.stars(level.stars, screenWidth / 2, y + 110, "big")
    ui.text(RAW, ui.textOf("RESULT_SCORE") .. " " .. string.format("%d", level.score), screenWidth / 2, y + 160,
            "TOP", "HCENTER")
    local best = highscores[level.name]
    ui.text(RAW, ui.textOf("RESULT_BEST") .. " " .. string.format("%d", best and best.score or 0), screenWidth / 2,
            y + 192, "TOP", "HCENTER")
    local bw, bh = 128, 48
    local by = y + h - bh - 20
    if ui.button(TEXTS, "RESULT_RETRY", x + 12, by, bw, bh) then
        startLevel(level.index)
        return
    end
    if level.cleared and level.index < #LEVELS then
        if ui.button(TEXTS, "RESULT_NEXT", x + 12 + bw + 8, by, bw, bh) then
            startLevel(level.index + 1)
            return
        end
    end
    if ui.button(TEXTS, "RESULT_MENU", x + w - 12 - bw, by, bw, bh) then
        showScreen("levels")
    end
end

SCREENS = {
    title = drawTitle,
    levels = drawLevels,
    settings = drawSettings,
    play = drawPlay,
    result = drawResult,
}
