-- The screens of the sample game: title, level choice, settings, the level
-- in play with its head-up display, and the result. Widgets are drawn and
-- answered in one pass: a button reports a click in the frame the pointer is
-- released over it, when the press began over it too.

ui = { pressX = -1, pressY = -1 }

TEXTS = "TEXTS_BASIC"
-- Not a registered text set: its "ids" are drawn as they are.
RAW = "RAW"

-- Every text goes into a box: it takes the first of the box's fonts in which
-- it fits on one line, else it is wrapped at its spaces in the last one.
-- German runs a third longer than English, so no box may count on one font.
TITLE_FONTS = { "FONT_BIG", "FONT_MEDIUM", "FONT_BASIC" }
TEXT_FONTS = { "FONT_BASIC", "FONT_SMALL" }
-- Room from a button's edge to its label's box, across and up and down:
-- past the border's 3 pixels 9 pixels of face to the sides and 3 above and
-- below (the box holds the glyphs' outlines and, above the capitals, the
-- umlauts' room). With less the outlines stood on the border.
BUTTON_PADDING = 12
BUTTON_PADDING_Y = 6
-- Where the result panel's lines start inside its edges: past the frame's
-- border of 3 pixels, 9 pixels of room.
LINES_INSET = 12
-- The least room between a label and what stands above and below it.
LABEL_GAP = 10
-- Room between the lines of a wrapped text: without it the outlines of one
-- line touched the umlauts' dots of the next.
LINE_GAP = 4
-- Room between two entries of one plate: more than between the lines of
-- one, so that a wrapped entry reads as one.
ENTRY_GAP = 10
-- The corner of the nine-part boxes (buttons, panels, plates) in ui.spr, as
-- the art generator cuts them.
BOX_CORNER = 16
-- The smallest window the menus are laid out for; a smaller one is made
-- this big (resolutionChanged).
MIN_SCREEN_WIDTH = 400
MIN_SCREEN_HEIGHT = 300

function showScreen(name)
    game.screen = name
    game.screenTime = 0
    game.askingToQuit = false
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
        -- Escape goes one step back: on the title it asks before quitting,
        -- again it takes the question back; a result panel goes where its
        -- Menu button goes.
        if game.screen == "title" then
            game.askingToQuit = not game.askingToQuit
        elseif game.screen == "result" then
            showScreen("levels")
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

-- The lines of a text in a box of the given width and height, and the font
-- they take.
function ui.layout(text, w, h, fonts)
    for _, font in ipairs(fonts) do
        res.useFont(font)
        if res.getStringWidth(text) <= w and res.getFontHeight() <= h then
            return { text }, font
        end
    end
    local lines, line = {}, nil
    for word in string.gmatch(text, "%S+") do
        local longer = line and line .. " " .. word or word
        if line and res.getStringWidth(longer) > w then
            table.insert(lines, line)
            line = word
        else
            line = longer
        end
    end
    table.insert(lines, line or "")
    return lines, fonts[#fonts]
end

-- Draws a text (the text of an id of the language file, or with textId nil
-- the text itself) in the box (x, y, w, h), aligned in it ("LEFT",
-- "HCENTER" or "RIGHT"; "TOP" or "VCENTER"), and returns the bottom of its
-- last line. While ui.drawn is a table each line is listed there with its
-- font, its box and the ids it shows (textId, several apart by spaces), for
-- the tests to measure.
function ui.fit(textId, text, x, y, w, h, fonts, horizontal, vertical)
    local lines, font = ui.layout(text, w, h, fonts)
    local height = res.getFontHeight()
    local total = #lines * height + (#lines - 1) * LINE_GAP
    local top = y
    if vertical == "VCENTER" then
        top = y + math.floor((h - total) / 2)
    end
    for i, line in ipairs(lines) do
        local width = res.getStringWidth(line)
        local left = x
        if horizontal == "HCENTER" then
            left = x + math.floor((w - width) / 2)
        elseif horizontal == "RIGHT" then
            left = x + w - width
        end
        local lineTop = top + (i - 1) * (height + LINE_GAP)
        res.drawString(RAW, line, left, lineTop, "TOP", "LEFT")
        if ui.drawn then
            table.insert(ui.drawn, { id = textId or line, text = line, font = font, x = left, y = lineTop,
                                     w = width, h = height, box = { x = x, y = y, w = w, h = h } })
        end
    end
    res.useFont("FONT_BASIC")
    return top + total
end

-- The fonts from the first in which every one of the texts fits the width,
-- so that texts side by side take one size.
function ui.sharedFonts(texts, w, fonts)
    for i, font in ipairs(fonts) do
        res.useFont(font)
        local all = true
        for _, text in ipairs(texts) do
            all = all and res.getStringWidth(text) <= w
        end
        if all then
            return { unpack(fonts, i) }
        end
    end
    return { fonts[#fonts] }
end

function ui.fitText(textId, x, y, w, h, fonts, horizontal, vertical)
    return ui.fit(textId, ui.textOf(textId), x, y, w, h, fonts, horizontal, vertical)
end

-- The height of a line in a font.
function ui.lineHeight(font)
    res.useFont(font)
    local height = res.getFontHeight()
    res.useFont("FONT_BASIC")
    return height
end

-- The height of count lines of a wrapped text in a font, with the gaps
-- between them.
function ui.linesHeight(count, font)
    return count * ui.lineHeight(font) + math.max(0, count - 1) * LINE_GAP
end

-- Draws the nine-part box of ui.spr named prefix (PANEL, PLATE, BUTTON and
-- its kinds) over the rectangle (x, y, w, h): its corners as drawn, its edges
-- and middle stretched, so that the corners stay sharp at any size. The
-- engine's box takes the rectangle inside the edges.
function ui.box(prefix, x, y, w, h)
    local c = BOX_CORNER
    drawBoxNative({ topLeft = prefix .. "_TL", topMiddle = prefix .. "_T", topRight = prefix .. "_TR",
                    left = prefix .. "_L", center = prefix .. "_C", right = prefix .. "_R",
                    bottomLeft = prefix .. "_BL", bottomMiddle = prefix .. "_B", bottomRight = prefix .. "_BR" },
                  math.floor(x) + c, math.floor(y) + c, math.floor(w) - 2 * c, math.floor(h) - 2 * c, "LEFT", "TOP")
end

-- A panel of the menus: the result, a question.
function ui.panel(x, y, w, h)
    ui.box("PANEL", x, y, w, h)
end

-- A dark plate under texts that stand over the sky, a little beyond them.
function ui.plate(x, y, w, h)
    ui.box("PLATE", x - 6, y - 2, w + 12, h + 4)
end

-- A button with a text id of the language file, or with textSet RAW the
-- text itself. It lights up under the pointer and looks pressed while the
-- press that began on it is held over it.
function ui.button(textSet, textId, x, y, w, h, sprite, fonts)
    local p = game.pointer
    local over = inside(p.x, p.y, x, y, w, h)
    local pressedHere = inside(ui.pressX, ui.pressY, x, y, w, h)
    local picture = sprite or "BUTTON"
    if over and p.down and pressedHere then
        picture = picture .. "_DOWN"
    elseif over and not p.down then
        picture = picture .. "_HOVER"
    end
    ui.box(picture, x, y, w, h)
    -- Listed beside the lines, for the tests to find and press.
    if ui.drawn then
        ui.drawn.buttons = ui.drawn.buttons or {}
        table.insert(ui.drawn.buttons, { id = textId, x = x, y = y, w = w, h = h })
    end
    if textId then
        local text = textSet == RAW and textId or ui.textOf(textId)
        ui.fit(textSet == RAW and nil or textId, text, x + BUTTON_PADDING, y + BUTTON_PADDING_Y,
               w - 2 * BUTTON_PADDING, h - 2 * BUTTON_PADDING_Y, fonts or TEXT_FONTS, "HCENTER", "VCENTER")
    end
    local clicked = over and pressedHere and p.released
    if clicked then
        playSound("click", 0.7)
    end
    return clicked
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

local function clamp(value, least, most)
    return math.max(least, math.min(most, value))
end

-- The sizes the menus take in this window: at 800 x 600 and larger the
-- full ones, in a smaller window smaller buttons and gaps (the pixel fonts
-- have only their four sizes, so the texts keep theirs where they fit).
function ui.metrics()
    local w, h = screenWidth, screenHeight
    return {
        margin = clamp(math.floor(h * 0.03), 8, 18),
        gap = clamp(math.floor(h * 0.023), 6, 14),
        -- Room for the longest label of the column ("Einstellungen") in
        -- the basic font from 640 x 480 up, and for the basic font's
        -- height in every window.
        buttonW = clamp(math.floor(w * 0.5), 200, 280),
        buttonH = clamp(math.floor(h * 0.08), 42, 48),
    }
end

-- A question in a panel over the screen with a row of answers (text ids):
-- the number of the answer clicked, if one was; Enter clicks the answer
-- numbered confirm, when one is given. The panel is as wide as the result
-- panel, its answers at its foot as the result's buttons are.
function ui.choice(textId, answers, confirm)
    local m = ui.metrics()
    local w = math.min(500, screenWidth - 2 * m.margin)
    local innerW = w - 2 * BOX_CORNER
    local fonts = ui.sharedFonts({ ui.textOf(textId) }, innerW - 16, TITLE_FONTS)
    local titleH, bh = ui.lineHeight(fonts[1]), m.buttonH
    local h = 2 * BOX_CORNER + m.gap + titleH + 2 * m.gap + bh
    local x, y = math.floor((screenWidth - w) / 2), math.floor((screenHeight - h) / 2)
    ui.panel(x, y, w, h)
    ui.fitText(textId, x + BOX_CORNER + 8, y + BOX_CORNER + m.gap, innerW - 16, titleH, fonts, "HCENTER", "TOP")
    local labels = {}
    for i, id in ipairs(answers) do
        labels[i] = ui.textOf(id)
    end
    local bw = math.min(190, math.floor((innerW - (#answers + 1) * 16) / #answers))
    local buttonFonts = ui.sharedFonts(labels, bw - 2 * BUTTON_PADDING, TEXT_FONTS)
    local between = (innerW - #answers * bw) / (#answers + 1)
    local clicked
    for i, id in ipairs(answers) do
        local bx = math.floor(x + BOX_CORNER + between + (i - 1) * (bw + between))
        if ui.button(TEXTS, id, bx, y + h - BOX_CORNER - bh, bw, bh, nil, buttonFonts) then
            clicked = i
        end
    end
    if not clicked and confirm and keyPressed.RETURN then
        playSound("click", 0.7)
        clicked = confirm
    end
    return clicked
end

-- Where the centre column's buttons go, from the row at 0.42 of the
-- screen's height.
local function column(row)
    local m = ui.metrics()
    return math.floor((screenWidth - m.buttonW) / 2), math.floor(screenHeight * 0.42 + row * (m.buttonH + m.gap)),
           m.buttonW, m.buttonH
end

-- The fonts the column's labels share: one size for all of them.
local function columnFonts(ids)
    local labels = {}
    for _, id in ipairs(ids) do
        table.insert(labels, ui.textOf(id))
    end
    return ui.sharedFonts(labels, ui.metrics().buttonW - 2 * BUTTON_PADDING, TEXT_FONTS)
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

-- A screen's title across the top; returns its bottom. Measured only, when
-- measure is true.
local function drawTitleText(textId, y, measure)
    y = math.floor(y)
    -- One line in the big font, or two in the smallest one.
    local w, h = screenWidth - 32, math.max(ui.lineHeight("FONT_BIG"), ui.linesHeight(2, TITLE_FONTS[#TITLE_FONTS]))
    if measure then
        local lines, font = ui.layout(ui.textOf(textId), w, h, TITLE_FONTS)
        return y + ui.linesHeight(#lines, font)
    end
    return ui.fitText(textId, 16, y, w, h, TITLE_FONTS, "HCENTER", "TOP")
end

-- The title picture's extent around the point it is drawn at, as the art
-- generator composes it.
local LOGO = { left = -120, top = -120, width = 240, height = 140 }

-- The title picture in the room between top and bottom, centred, at most at
-- its own size; in a window too low for half of it, left out.
local function drawLogo(top, bottom)
    local room = bottom - top - 16
    local scale = math.min(1, room / LOGO.height)
    if scale < 0.5 then
        return
    end
    local x = screenWidth / 2 - (LOGO.left + LOGO.width / 2) * scale
    local y = (top + bottom) / 2 - (LOGO.top + LOGO.height / 2) * scale
    setRenderState(x / scale, y / scale, scale, scale, 0, 0, 0, 1)
    res.drawCompoSprite("LOGO", 0, 0)
    useScreenState()
end

-- Where the titles of the level choice and the settings start: lower in a
-- window with room to spare.
local function titleTop()
    return screenHeight >= 480 and math.floor(screenHeight * 0.08) or ui.metrics().margin
end

local TITLE_BUTTONS = { "MENU_PLAY", "MENU_SETTINGS", "MENU_QUIT" }

local function drawTitle()
    drawMenuScene()
    local below = drawTitleText("TITLE", screenHeight * 0.04)
    -- The question stands in the logo's and the buttons' place, over the
    -- sparks (the engine draws them after the frame unless they were drawn).
    -- Escape takes it back, so Enter confirms it: each key keeps its one
    -- meaning, a step back and yes.
    if game.askingToQuit then
        drawMenuParticlesInAdvance()
        local choice = ui.choice("QUIT_QUESTION", { "MENU_QUIT", "QUIT_STAY" }, 1)
        if choice == 1 then
            requestExit()
        elseif choice == 2 then
            game.askingToQuit = false
        end
        return
    end
    local fonts = columnFonts(TITLE_BUTTONS)
    local _, firstRow = column(0)
    drawLogo(below, firstRow)
    for row, id in ipairs(TITLE_BUTTONS) do
        local x, y, w, h = column(row - 1)
        if ui.button(TEXTS, id, x, y, w, h, nil, fonts) then
            if id == "MENU_PLAY" then
                showScreen("levels")
            elseif id == "MENU_SETTINGS" then
                showScreen("settings")
            else
                requestExit()
            end
        end
    end
end

-- The distance between the level buttons' centres: room for the widest
-- name in the basic font, within the screen.
local function levelPitch(size)
    res.useFont("FONT_BASIC")
    local widest = 0
    for i = 1, #LEVELS do
        widest = math.max(widest, res.getStringWidth(ui.textOf("LEVEL_NAME_" .. i)))
    end
    return math.floor(math.min(math.max(size + 60, widest + 16), (screenWidth - 16) / #LEVELS))
end

-- The Back button at the foot of a screen.
local function backButton()
    local m = ui.metrics()
    local x, _, w, h = column(0)
    return x, screenHeight - math.max(m.margin, math.floor(screenHeight * 0.053)) - h, w, h
end

local function drawLevels()
    drawMenuScene()
    local m = ui.metrics()
    local backX, backY, backW, backH = backButton()
    local size = clamp(math.floor(screenHeight * 0.16), 64, 96)
    local pitch = levelPitch(size)
    -- The names in one size, and the best scores in one size.
    local names, scores = {}, {}
    for i, name in ipairs(LEVELS) do
        table.insert(names, ui.textOf("LEVEL_NAME_" .. i))
        local best = highscores[name]
        table.insert(scores, string.format("%d", type(best) == "table" and best.score or 0))
    end
    local nameFonts = ui.sharedFonts(names, pitch - 8, TEXT_FONTS)
    local scoreFonts = ui.sharedFonts(scores, pitch - 8, nameFonts)
    local nameH, scoreH = ui.lineHeight(nameFonts[1]), ui.lineHeight(scoreFonts[1])
    -- Button, stars, name and score, from 0.3 of the height down, or higher
    -- where the Back button leaves no room for them there; in the lowest
    -- windows the buttons are smaller than 64 to leave a gap above Back. A
    -- level that did not load is told of under them, or where there is no
    -- room for that, in the title's place.
    local largest = size
    local function fitSize(below, under)
        size = math.max(48, math.min(largest, backY - m.gap - under - (below + m.gap) - (44 + nameH + scoreH)))
        return size + 44 + nameH + scoreH
    end
    local titleId = "LEVELS_TITLE"
    local below = drawTitleText(titleId, titleTop(), true)
    local stack = fitSize(below, 0)
    local errorY, errorH = nil, 0
    if game.loadError then
        local lines, font = ui.layout(ui.textOf("LEVEL_FAILED_TO_LOAD"), screenWidth - 32,
                                      ui.linesHeight(2, TEXT_FONTS[1]), TEXT_FONTS)
        errorH = ui.linesHeight(#lines, font)
        if below + m.gap + stack + m.gap + errorH > backY - m.gap then
            titleId, errorH = "LEVEL_FAILED_TO_LOAD", 0
        else
            errorY = backY - m.gap - errorH
        end
    end
    below = drawTitleText(titleId, titleTop())
    stack = fitSize(below, errorY and errorH + m.gap or 0)
    local left = math.floor((screenWidth - ((#LEVELS - 1) * pitch + size)) / 2)
    local y = math.floor(math.max(below + m.gap, math.min(screenHeight * 0.3,
                                                          backY - m.gap - stack - (errorY and errorH + m.gap or 0))))
    for i, name in ipairs(LEVELS) do
        local x = left + (i - 1) * pitch
        local clicked = ui.button(RAW, tostring(i), x, y, size, size, "BUTTON_LEVEL", { "FONT_BIG", "FONT_MEDIUM" })
        local best = highscores[name]
        ui.stars(type(best) == "table" and best.stars or 0, x + size / 2, y + size + 24)
        local boxX = math.floor(x + size / 2 - (pitch - 8) / 2)
        local nameY = y + size + 44
        ui.fitText("LEVEL_NAME_" .. i, boxX, nameY, pitch - 8, nameH, nameFonts, "HCENTER", "TOP")
        if type(best) == "table" and best.score > 0 then
            ui.fit(nil, scores[i], boxX, nameY + nameH, pitch - 8, scoreH, scoreFonts, "HCENTER", "TOP")
        end
        if clicked then
            startLevel(i)
            return
        end
    end
    if errorY then
        ui.fitText("LEVEL_FAILED_TO_LOAD", 16, errorY, screenWidth - 32, errorH, TEXT_FONTS, "HCENTER", "TOP")
    end
    if ui.button(TEXTS, "MENU_BACK", backX, backY, backW, backH) then
        showScreen("title")
    end
end

local function drawSettings()
    drawMenuScene()
    local m = ui.metrics()
    local below = drawTitleText("SETTINGS_TITLE", titleTop())
    local x, _, w, h = column(0)
    -- The label, then four rows down to the Back button, at most 82 apart.
    -- The label keeps a gap of its own to the title and its buttons: the
    -- umlauts' dots stood on the title's foot.
    local labelH, labelGap = ui.lineHeight("FONT_BASIC"), math.max(m.gap, LABEL_GAP)
    ui.fitText("SETTINGS_VOLUME", x, below + labelGap, w, labelH, TEXT_FONTS, "HCENTER", "TOP")
    local y = below + labelGap + labelH + labelGap
    local pitch = math.floor(math.min(82, (screenHeight - m.margin - h - y) / 3))
    if ui.button(RAW, "-", x, y, 56, h, "BUTTON_SMALL") then
        stepVolume(-1)
    end
    -- The player's steps, not the master volume's scale.
    ui.fit(nil, string.format("%d%%", stepOfVolume(settings.volume) * 100 / VOLUME_STEPS), x + 56, y, w - 112, h,
           TEXT_FONTS, "HCENTER", "VCENTER")
    if ui.button(RAW, "+", x + w - 56, y, 56, h, "BUTTON_SMALL") then
        stepVolume(1)
    end
    y = y + pitch
    local audioText = settings.audioEnabled and "SETTINGS_AUDIO_ON" or "SETTINGS_AUDIO_OFF"
    if ui.button(TEXTS, audioText, x, y, w, h) then
        setAudioEnabled(not settings.audioEnabled)
    end
    res.drawSprite(settings.audioEnabled and "ICON_SOUND_ON" or "ICON_SOUND_OFF", x - 30, y + h / 2)
    y = y + pitch
    local wide = math.min(w + 80, screenWidth - 16)
    if ui.button(TEXTS, "SETTINGS_LANGUAGE", math.floor((screenWidth - wide) / 2), y, wide, h) then
        setLanguage(nextLanguage())
        saveSettings()
    end
    y = y + pitch
    if ui.button(TEXTS, "MENU_BACK", x, y, w, h) then
        showScreen("title")
    end
end

-- What a click in flight does, by the projectile's special action.
SPECIAL_TEXTS = { split = "SHOT_ACTION_SPLIT", none = "SHOT_ACTION_NONE" }

-- Texts stacked in a block, on one plate: each entry { id, text, fonts,
-- lines = the most lines it may take } in the width w, from (x, y) down,
-- ENTRY_GAP apart, aligned ("LEFT", "HCENTER" or "RIGHT"). Returns the
-- bottom of the block.
local function plateBlock(entries, x, y, w, horizontal)
    local placed, top, left, right = {}, y, math.huge, -math.huge
    for _, entry in ipairs(entries) do
        local fonts = entry[3]
        local lines, font = ui.layout(entry[2], w, ui.linesHeight(entry.lines or 1, fonts[1]), fonts)
        res.useFont(font)
        local width = 0
        for _, line in ipairs(lines) do
            width = math.max(width, res.getStringWidth(line))
        end
        local height = ui.linesHeight(#lines, font)
        local at = horizontal == "RIGHT" and x + w - width or horizontal == "HCENTER" and x + math.floor((w - width) / 2)
                       or x
        left, right = math.min(left, at), math.max(right, at + width)
        if #placed > 0 then
            top = top + ENTRY_GAP
        end
        table.insert(placed, { entry = entry, font = font, top = top, height = height })
        top = top + height
    end
    res.useFont("FONT_BASIC")
    if #placed == 0 then
        return y
    end
    ui.plate(left, y, right - left, top - y)
    for _, p in ipairs(placed) do
        ui.fit(p.entry[1], p.entry[2], x, p.top, w, p.height, { p.font }, horizontal, "TOP")
    end
    return top
end

-- Below this height the window is low: before the first shot the goal
-- stands in the place of the next shot's lines (the shot is in the pouch
-- for all to see, and a click in flight is hinted in flight). Stacked, the
-- two blocks covered the top half of a 400 x 300 window, down to the
-- level's highest targets.
LOW_SCREEN_HEIGHT = 480

-- The font of the head-up display's lines: the first of the fonts in which
-- each of them fits its room (the longest text each may show), so that the
-- score, the next shot, the shots' label, the targets left and the scripted
-- player's sign take one size in every window. The line of what a click in
-- flight does stays in the small font below them.
local function hudFonts(half, wide, footW)
    local rooms = { { ui.textOf("HUD_SCORE") .. " 0000000", half }, { ui.textOf("HUD_TARGETS") .. " 00", footW },
                    { ui.textOf("DEMO"), half } }
    for _, other in pairs(blockTable.projectiles) do
        if other.text then
            table.insert(rooms, { ui.textOf("HUD_NEXT") .. " " .. ui.textOf(other.text), wide })
        end
    end
    for i, font in ipairs(TEXT_FONTS) do
        res.useFont(font)
        local all = true
        for _, room in ipairs(rooms) do
            all = all and res.getStringWidth(room[1]) <= room[2]
        end
        if all then
            res.useFont("FONT_BASIC")
            return { unpack(TEXT_FONTS, i) }
        end
    end
    res.useFont("FONT_BASIC")
    return { TEXT_FONTS[#TEXT_FONTS] }
end

-- Top left: the score, and while aiming the shot in the pouch and what a
-- click in flight will do with it. Top right: the shots still to come.
-- Below them the hints. Each block on a dark plate, as the sky behind may
-- be white cloud. At the foot the targets still standing, and the scripted
-- player's sign while it plays.
local function drawHud(level)
    local m = ui.metrics()
    local half = math.floor(screenWidth / 2) - 16
    local top = 12
    -- Below the row of the score and the shots there is room across most of
    -- the screen; at the foot the sign of the scripted player takes its
    -- room (measured in the larger font) from the targets'.
    local wide = screenWidth - 32
    local footW = screenWidth - 32
    local demo = demoPlayer and demoPlayer.active
    if demo then
        res.useFont("FONT_BASIC")
        footW = footW - res.getStringWidth(ui.textOf("DEMO")) - 24
    end
    local fonts = hudFonts(half, wide, footW)
    local scoreText = ui.textOf("HUD_SCORE") .. " " .. string.format("%d", math.floor(scoreTable.blocks.score))
    local below = plateBlock({ { "HUD_SCORE", scoreText, fonts } }, 16, top, half, "LEFT")
    local firstShot = level.state == "aim" and level.shotsLeft == #level.shots
    local low = screenHeight < LOW_SCREEN_HEIGHT
    local block = {}
    local kind = level.state == "aim" and not (low and firstShot) and currentShotKind()
    if kind then
        local def = blockTable.projectiles[kind]
        table.insert(block, { "HUD_NEXT " .. def.text, ui.textOf("HUD_NEXT") .. " " .. ui.textOf(def.text), fonts,
                              lines = 2 })
        local special = SPECIAL_TEXTS[def.special] or "SHOT_ACTION_NONE"
        table.insert(block, { special, ui.textOf(special), { "FONT_SMALL" }, lines = 2 })
    end
    below = plateBlock(block, 16, below + 10, wide, "LEFT")
    -- The shots still to come, next one first, right of their label.
    local rowH = ui.lineHeight(fonts[1])
    -- The label and the plate keep their place for the level's whole row.
    local count = level.shotsLeft
    local iconsLeft = screenWidth - 24 - (math.max(1, #level.shots) - 1) * 28 - 14
    local shotsX = math.floor(screenWidth / 2) + 16
    local shotsW = iconsLeft - 8 - shotsX
    -- In a narrow window the label gives way to the score: the row of
    -- shots tells what it is by itself.
    res.useFont(fonts[1])
    local labelW = res.getStringWidth(ui.textOf("HUD_SHOTS"))
    res.useFont("FONT_BASIC")
    -- With no shot left there is nothing to label: no plate, no label.
    local labelled = labelW <= shotsW and count > 0
    local plateLeft = labelled and iconsLeft - 8 - labelW or iconsLeft
    -- The plate holds the tallest shot's picture too.
    local middle = top + math.floor(rowH / 2)
    local plateTop = math.min(top, middle - 12)
    if count > 0 then
        ui.plate(plateLeft, plateTop, screenWidth - 12 - plateLeft, math.max(top + rowH, middle + 12) - plateTop)
    end
    local x = screenWidth - 24
    for i = #level.shots, #level.shots - count + 1, -1 do
        res.drawSprite(blockTable.projectiles[level.shots[i]].sprite, x, middle)
        x = x - 28
    end
    if labelled then
        ui.fitText("HUD_SHOTS", shotsX, top, shotsW, rowH, { fonts[1] }, "RIGHT", "TOP")
    end
    -- The hints in one size across the screen: before the first shot the
    -- goal (and in level 1 how to shoot), in flight what a click does.
    local hints = {}
    local hintIds = { "GOAL", "HINT_AIM", "HINT_SPECIAL" }
    for _, id in ipairs(hintIds) do
        table.insert(hints, ui.textOf(id))
    end
    local hintFonts = ui.sharedFonts(hints, screenWidth - 32, TEXT_FONTS)
    local hintY = math.max(below + 14, math.floor(screenHeight * 0.17))
    local shown = {}
    if firstShot then
        table.insert(shown, "GOAL")
        if level.index == 1 then
            table.insert(shown, "HINT_AIM")
        end
    elseif level.state == "flying" and level.special == "split" then
        table.insert(shown, "HINT_SPECIAL")
    end
    for i, id in ipairs(shown) do
        shown[i] = { id, ui.textOf(id), hintFonts, lines = 2 }
    end
    local hintsBottom = plateBlock(shown, 16, hintY, screenWidth - 32, "HCENTER")
    -- A sign over the sling: a press on it while a shot is still under way,
    -- or a pull too short to fire.
    if level.slingSign and level.time - level.slingSignTime < SLING_SIGN_SHOWN then
        local sx, sy = worldToScreen(slingRest())
        local w = math.min(360, screenWidth - 32)
        -- Both signs in one size, no larger than the display's lines.
        local signFonts = ui.sharedFonts({ ui.textOf("HINT_NOT_READY"), ui.textOf("HINT_PULL_FURTHER") }, w, fonts)
        -- Under the hints, where a low window brings the sling up to them.
        local y = math.max(math.floor(sy - 90), #shown > 0 and hintsBottom + 10 or 0)
        plateBlock({ { level.slingSign, ui.textOf(level.slingSign), signFonts, lines = 2 } },
                   clamp(math.floor(sx - 60), 16, screenWidth - 16 - w), y, w, "LEFT")
    end
    -- At the foot: that the scripted player is at the sling, on the left,
    -- and the targets still standing in the rest of the width.
    local lineH = ui.lineHeight(fonts[1])
    if demo then
        plateBlock({ { "DEMO", ui.textOf("DEMO"), fonts } }, 16, screenHeight - m.margin - lineH, half, "LEFT")
    end
    local targetsText = ui.textOf("HUD_TARGETS") .. " " .. string.format("%d", level.targetsLeft)
    plateBlock({ { "HUD_TARGETS", targetsText, fonts } }, screenWidth - 16 - footW, screenHeight - m.margin - lineH,
               footW, "RIGHT")
end

local function drawPlay()
    local level = game.level
    drawPlayScene()
    -- Paused, the panel stands in the head-up display's place.
    if not level.paused then
        drawHud(level)
    else
        local choice = ui.choice("PAUSE_TITLE", { "PAUSE_RESUME", "PAUSE_MENU" })
        if choice == 1 then
            setPaused(false)
        elseif choice == 2 then
            showScreen("levels")
        end
    end
end

-- The result panel's lines: the id each shows, its text and its kind. A
-- cleared level adds a bonus for each shot it left over, a new best says so
-- instead of the best, and the clear that leaves every level cleared ends
-- the game.
local function resultLines(level)
    local lines = {}
    if level.cleared and level.shotsLeft > 0 then
        table.insert(lines, { "RESULT_BONUS", string.format("%s %d x %d = %d", ui.textOf("RESULT_BONUS"),
                                                             level.shotsLeft, SHOT_BONUS, level.bonus), "bonus" })
    end
    table.insert(lines, { "RESULT_SCORE", ui.textOf("RESULT_SCORE") .. " " .. string.format("%d", level.score),
                          "score" })
    if level.newBest then
        table.insert(lines, { "RESULT_NEW_BEST", ui.textOf("RESULT_NEW_BEST"), "news" })
    else
        local best = highscores[level.name]
        table.insert(lines, { "RESULT_BEST", ui.textOf("RESULT_BEST") .. " " ..
                              string.format("%d", type(best) == "table" and best.score or 0), "score" })
    end
    if level.gameDone then
        table.insert(lines, { "RESULT_GAME_DONE", ui.textOf("RESULT_GAME_DONE"), "news" })
    end
    return lines
end

-- The fonts of each kind of the panel's lines and the lines it takes, from
-- the longest line of the kind any panel may show: a kind keeps its size
-- and its room from panel to panel.
local function resultFonts(w)
    local samples = {
        bonus = { string.format("%s %d x %d = %d", ui.textOf("RESULT_BONUS"), 8, SHOT_BONUS, 8 * SHOT_BONUS) },
        score = { ui.textOf("RESULT_SCORE") .. " 0000000", ui.textOf("RESULT_BEST") .. " 0000000" },
        news = { ui.textOf("RESULT_NEW_BEST"), ui.textOf("RESULT_GAME_DONE") },
    }
    local kinds = {}
    for kind, texts in pairs(samples) do
        local fonts = ui.sharedFonts(texts, w, TEXT_FONTS)
        local most = 1
        for _, text in ipairs(texts) do
            most = math.max(most, #ui.layout(text, w, ui.lineHeight(fonts[1]), fonts))
        end
        kinds[kind] = { fonts = fonts, lines = most, height = ui.linesHeight(most, fonts[1]) }
    end
    return kinds
end

local function drawResult()
    local level = game.level
    if not level then
        showScreen("levels")
        return
    end
    drawPlayScene()
    local m = ui.metrics()
    local w, h = math.min(500, screenWidth - 2 * m.margin), math.min(360, screenHeight - 2 * m.margin)
    local x, y = math.floor((screenWidth - w) / 2), math.floor((screenHeight - h) / 2)
    ui.panel(x, y, w, h)
    -- Inside the frame's corners: the title, the stars, the lines and the
    -- buttons, with what room is left shared out between them.
    local inset = BOX_CORNER
    local innerX, innerY, innerW, innerH = x + inset, y + inset, w - 2 * inset, h - 2 * inset
    local titleId = level.cleared and "RESULT_CLEARED" or "RESULT_FAILED"
    local titleFonts = ui.sharedFonts({ ui.textOf("RESULT_CLEARED"), ui.textOf("RESULT_FAILED") }, innerW - 16,
                                      TITLE_FONTS)
    local titleH = ui.lineHeight(titleFonts[1])
    local lines = resultLines(level)
    -- The lines take the whole width inside the frame's border, beyond the
    -- corners (they stand in the middle of the frame's height): the bonus
    -- line needs it in a small window.
    local linesX, linesW = x + LINES_INSET, w - 2 * LINES_INSET
    local kinds = resultFonts(linesW)
    local linesH = 0
    for _, line in ipairs(lines) do
        line.height = kinds[line[3]].height
        linesH = linesH + line.height
    end
    local bh = m.buttonH
    -- Big stars where the fullest panel (the last level cleared with a new
    -- best) has room for them.
    local fullest = kinds.bonus.height + kinds.score.height + math.max(kinds.score.height, kinds.news.height) +
                        kinds.news.height
    local big = innerH - titleH - fullest - bh >= 64 + 40
    local starH = big and 64 or 32
    local spare = math.max(0, innerH - titleH - starH - linesH - bh)
    local gap = math.floor(math.min(24, spare / 4))
    local top = innerY + math.floor((spare - 4 * gap) / 2)
    ui.fitText(titleId, innerX + 8, top, innerW - 16, titleH, titleFonts, "HCENTER", "TOP")
    top = top + titleH + gap
    ui.stars(level.stars, screenWidth / 2, top + starH / 2, big and "big" or nil)
    top = top + starH + gap
    for _, line in ipairs(lines) do
        ui.fit(line[1], line[2], linesX, top, linesW, line.height, kinds[line[3]].fonts, "HCENTER", "TOP")
        top = top + line.height
    end
    -- The buttons at the foot, with equal gaps between them and to the
    -- frame's corners.
    local buttons = { { "RESULT_RETRY", level.index } }
    if level.cleared and level.index < #LEVELS then
        table.insert(buttons, { "RESULT_NEXT", level.index + 1 })
    end
    table.insert(buttons, { "RESULT_MENU" })
    local bw = math.min(144, math.floor((innerW - (#buttons + 1) * 8) / #buttons))
    local labels = {}
    for _, button in ipairs(buttons) do
        table.insert(labels, ui.textOf(button[1]))
    end
    local fonts = ui.sharedFonts(labels, bw - 2 * BUTTON_PADDING, TEXT_FONTS)
    local between = (innerW - #buttons * bw) / (#buttons + 1)
    local bx = innerX + between
    local by = innerY + innerH - bh
    for _, button in ipairs(buttons) do
        if ui.button(TEXTS, button[1], math.floor(bx), by, bw, bh, nil, fonts) then
            if button[2] then
                startLevel(button[2])
            else
                showScreen("levels")
            end
            return
        end
        bx = bx + bw + between
    end
end

SCREENS = {
    title = drawTitle,
    levels = drawLevels,
    settings = drawSettings,
    play = drawPlay,
    result = drawResult,
}
