// The asset registry: create, reload and release by base name, the sprite
// index, the load queue, texts and fonts, and drawing by sprite name.
#include <game/Resources.h>

#include <audio/common/AudioReader.h>
#include <gr/Context.h>
#include <gr/Image.h>
#include <gr/RenderState.h>
#include <io/FileInputStream.h>
#include <io/FileType.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/debugPrint.h>
#include <lang/toInt32.h>

#include <climits>
#include <vector>

namespace game
{

namespace
{

const char* const ALL_LANGUAGES = "ALL";

// Registry key for assets loaded from files, so two files with the same base name share one slot.
lang::String baseName(const lang::String& file)
{
    return io::PathName(file).getBaseName();
}

// Returns a raw pointer, and the table keeps ownership; missing names give null.
template <class T>
T* lookUp(const lang::Hashtable<lang::String, lang::Ptr<T>>& table, const lang::String& name)
{
    const lang::Ptr<T>* found = table.find(name);
    return found ? found->get() : nullptr;
}

} // namespace

// Clipping starts from -NO_CLIP to NO_CLIP on both axes, no font is current, and getString reads
// texts for m_locale.
Resources::Resources(gr::Context* device) :
    m_device(device), m_clipLeft(-NO_CLIP), m_clipTop(-NO_CLIP), m_clipRight(NO_CLIP), m_clipBottom(NO_CLIP),
    m_currentFont(nullptr), m_locale("en_EN")
{
}

Resources::~Resources()
{
    m_currentFont = nullptr;
    m_queue.clear();
    m_spriteIndex.clear();
    // The clips first: the output's channels hold their own references.
    m_audioClips.clear();
    m_audioInput = nullptr;
    m_audioOutput = nullptr;
}

void Resources::setPath(const lang::String& path)
{
    m_basePath = io::PathName(path);
}

lang::String Resources::fullPath(const lang::String& file) const
{
    // Create functions load from this joined path but register under baseName(file).
    return io::PathName(m_basePath.toString(), file).toString();
}

// ---------------------------------------------------------------- create and release

SpriteSheet* Resources::createSpriteSheet(const lang::String& file, bool reload)
{
    // Without reload, an already registered sheet is returned as is. With reload, a new sheet is
    // always built and replaces the old one.
    const lang::String key = baseName(file);
    if (!reload)
    {
        if (SpriteSheet* registered = lookUp(m_spriteSheets, key))
            return registered;
    }
    // The sheet is built before anything is changed, so a failing load leaves the old sheet and
    // its index entries in place.
    lang::Ptr<SpriteSheet> sheet = new SpriteSheet(m_device, fullPath(file));
    registerSpriteSheet(key, sheet.get());
    return sheet.get();
}

void Resources::registerSpriteSheet(const lang::String& key, SpriteSheet* sheet)
{
    // The old sheet's names leave the index before the table slot is replaced, so no entry keeps
    // pointing into the replaced sheet, and names found only in the old sheet disappear.
    if (SpriteSheet* old = lookUp(m_spriteSheets, key))
        unindexSprites(*old);
    for (lang::Hashtable<lang::String, lang::Ptr<Sprite>>::ConstIterator it(sheet->getSprites()); it.next();)
    {
        SpriteEntry entry;
        entry.kind = SpriteEntry::KIND_SPRITE;
        entry.owner = key;
        entry.sprite = it.value().get();
        // The index is shared by all sheets and composite sets, so the last one registered wins a
        // name collision.
        m_spriteIndex[it.key()] = entry;
    }
    m_spriteSheets[key] = sheet;
}

CompoSpriteSet* Resources::createCompoSpriteSet(const lang::String& file, bool reload)
{
    const lang::String key = baseName(file);
    if (!reload)
    {
        if (CompoSpriteSet* registered = lookUp(m_compoSpriteSets, key))
            return registered;
    }
    // Passing this as the SpriteProvider resolves parts through getSprite, so the sheets they use
    // must be created first or the constructor throws. Building happens before unindexing, so a
    // throw leaves the old set registered.
    lang::Ptr<CompoSpriteSet> set = new CompoSpriteSet(this, fullPath(file));
    if (CompoSpriteSet* old = lookUp(m_compoSpriteSets, key))
        unindexCompoSprites(*old);
    for (lang::Hashtable<lang::String, lang::Ptr<CompoSprite>>::ConstIterator it(set->getCompoSprites()); it.next();)
    {
        SpriteEntry entry;
        entry.kind = SpriteEntry::KIND_COMPO_SPRITE;
        entry.owner = key;
        entry.compoSprite = it.value().get();
        m_spriteIndex[it.key()] = entry;
    }
    m_compoSpriteSets[key] = set;
    return set.get();
}

IFont* Resources::createBitmapFont(const lang::String& file, bool reload)
{
    const lang::String key = baseName(file);
    // The old font is looked up once, both for the shortcut and to move the current font onto the
    // reloaded one.
    BitmapFont* old = lookUp(m_fonts, key);
    if (!reload && old)
        return old;
    lang::Ptr<BitmapFont> font = new BitmapFont(m_device, fullPath(file));
    // The current font must never point to a released one.
    if (old && m_currentFont == old)
    {
        m_currentFont = font.get();
        m_currentFontName = key;
    }
    m_fonts[key] = font;
    return font.get();
}

TextGroupSet* Resources::createTextGroupSet(const lang::String& file, bool reload)
{
    const lang::String key = baseName(file);
    if (!reload)
    {
        if (TextGroupSet* registered = lookUp(m_textGroupSets, key))
            return registered;
    }
    lang::Ptr<TextGroupSet> set = new TextGroupSet(fullPath(file));
    // Only the list of languages is read here; texts arrive later through loadLocale.
    set->readLanguages();
    m_textGroupSets[key] = set;
    return set.get();
}

void Resources::captureSprite(const lang::String& name)
{
    // A registered sheet's picture is refreshed in place. One without a
    // picture (a sheet file that held nothing readable) would have the
    // device make a new image that nothing owns, so it is captured anew.
    SpriteSheet* registered = lookUp(m_spriteSheets, name);
    if (registered && registered->getImage())
    {
        m_device->readPixels(registered->getImage());
        return;
    }
    lang::Ptr<gr::Image> image = m_device->readPixels(nullptr);
    lang::Ptr<SpriteSheet> sheet = new SpriteSheet(image.get());
    // The single sprite covers the whole captured image, or has zero size when the device returned
    // no image.
    sheet->addSprite(name, 0, 0, image ? image->getWidth() : 0, image ? image->getHeight() : 0, 0);
    registerSpriteSheet(name, sheet.get());
}

// Called before a sheet is replaced or released, so that the index holds no pointer into it
// afterwards.
void Resources::unindexSprites(const SpriteSheet& sheet)
{
    for (lang::Hashtable<lang::String, lang::Ptr<Sprite>>::ConstIterator it(sheet.getSprites()); it.next();)
        m_spriteIndex.remove(it.key());
}

void Resources::unindexCompoSprites(const CompoSpriteSet& set)
{
    for (lang::Hashtable<lang::String, lang::Ptr<CompoSprite>>::ConstIterator it(set.getCompoSprites()); it.next();)
        m_spriteIndex.remove(it.key());
}

void Resources::releaseSpriteSheet(const lang::String& file)
{
    // Keys are base names, so releasing "gfx/ui.png" and releasing "ui.png" can hit the same
    // entry; an unknown key is a no-op.
    const lang::String key = baseName(file);
    SpriteSheet* sheet = lookUp(m_spriteSheets, key);
    if (!sheet)
        return;
    lang::debugPrint("Releasing spritesheet %s\n", file.c_str());
    unindexSprites(*sheet);
    m_spriteSheets.remove(key);
}

void Resources::releaseCompoSpriteSet(const lang::String& file)
{
    const lang::String key = baseName(file);
    CompoSpriteSet* set = lookUp(m_compoSpriteSets, key);
    if (!set)
        return;
    lang::debugPrint("Releasing spritesheet %s\n", file.c_str());
    unindexCompoSprites(*set);
    m_compoSpriteSets.remove(key);
}

void Resources::releaseFont(const lang::String& file)
{
    const lang::String key = baseName(file);
    BitmapFont* font = lookUp(m_fonts, key);
    if (!font)
        return;
    lang::debugPrint("Releasing font %s\n", file.c_str());
    // Clearing the current font makes currentFont throw, instead of leaving a pointer to the
    // removed font.
    if (m_currentFont == font)
    {
        m_currentFont = nullptr;
        m_currentFontName = lang::String();
    }
    m_fonts.remove(key);
}

void Resources::releaseTextGroupSet(const lang::String& file)
{
    const lang::String key = baseName(file);
    if (!m_textGroupSets.containsKey(key))
        return;
    lang::debugPrint("Releasing textgroupset %s\n", file.c_str());
    m_textGroupSets.remove(key);
}

// ---------------------------------------------------------------- queue

void Resources::queue(const LoadRequest& request)
{
    // Requests are compared by name alone, so a second request with a waiting name is dropped
    // whatever its kind.
    for (const LoadRequest& waiting : m_queue)
    {
        if (waiting.name == request.name)
            return;
    }
    m_queue.add(request);
}

void Resources::queueSpriteSheet(const lang::String& file)
{
    queue(LoadRequest(file, lang::String(), LoadRequest::KIND_SPRITE_SHEET));
}

void Resources::queueCompoSpriteSet(const lang::String& file)
{
    queue(LoadRequest(file, lang::String(), LoadRequest::KIND_COMPO_SPRITE_SET));
}

void Resources::queueAudio(const lang::String& file, const lang::String& name)
{
    queue(LoadRequest(file, name, LoadRequest::KIND_AUDIO));
}

void Resources::loadNextQueued()
{
    if (m_queue.isEmpty())
        return;
    // Copied before removeFirst, because the element is gone afterwards. Exactly one request is
    // handled per call, first in first out.
    const LoadRequest request = m_queue[0];
    m_queue.removeFirst();
    // Loads use reload false, so registered assets are kept, and audio is always streamed. A load
    // that throws has already left the queue, so it is not retried.
    switch (request.kind)
    {
    case LoadRequest::KIND_SPRITE_SHEET:
        createSpriteSheet(request.name, false);
        break;
    case LoadRequest::KIND_COMPO_SPRITE_SET:
        createCompoSpriteSet(request.name, false);
        break;
    case LoadRequest::KIND_BITMAP_FONT:
        createBitmapFont(request.name, false);
        break;
    case LoadRequest::KIND_TEXT_GROUP_SET:
        createTextGroupSet(request.name, false);
        break;
    case LoadRequest::KIND_AUDIO:
        createAudio(request.name, request.extra, true);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- texts and fonts

void Resources::useFont(const lang::String& name)
{
    // An unknown name leaves the current font unchanged; the name is the registry key, not a path.
    if (BitmapFont* font = lookUp(m_fonts, name))
    {
        m_currentFont = font;
        m_currentFontName = name;
    }
}

void Resources::loadLocale(const lang::String& setName, const lang::String& locale)
{
    TextGroupSet* set = lookUp(m_textGroupSets, setName);
    if (!set)
        return;
    // The new languages load first, so a failure leaves the loaded ones.
    lang::Array<lang::String> loaded;
    if (locale == ALL_LANGUAGES)
    {
        const lang::Array<lang::String> languages = set->getLanguages();
        for (const lang::String& language : languages)
        {
            if (language != ALL_LANGUAGES && set->loadLanguage(language))
                loaded.add(language);
        }
    }
    else if (set->loadLanguage(locale))
    {
        loaded.add(locale);
    }
    // Every language not loaded by this call is released, so loadLocale(set, "fi") leaves only fi
    // loaded. m_locale is not changed here.
    const lang::Array<lang::String> languages = set->getLanguages();
    for (const lang::String& language : languages)
    {
        if (language != ALL_LANGUAGES && loaded.indexOf(language) < 0)
            set->releaseLanguage(language);
    }
}

lang::String Resources::getString(const lang::String& setName, const lang::String& id)
{
    TextGroupSet* set = lookUp(m_textGroupSets, setName);
    // Without the set, the id itself is returned as the text.
    if (!set)
        return id;
    return set->getTextGroup(m_locale)->getString(id);
}

IFont& Resources::currentFont(const char* message) const
{
    // Every font query goes through here and throws with the caller's message when no font is set.
    if (!m_currentFont)
        throw lang::Exception(lang::Format(message));
    return *m_currentFont;
}

void Resources::drawString(const lang::String& setName, const lang::String& id, float x, float y, int vertical,
                           int horizontal)
{
    IFont& font = currentFont("No font is set while trying to draw string");
    font.drawString(m_device, getString(setName, id), x, y, vertical, horizontal);
}

int Resources::getStringWidth(const lang::String& text, int start, int length)
{
    return currentFont("No font is set while trying to get string width").getStringWidth(text, start, length);
}

int Resources::getUnitWidth(uint16_t unit)
{
    return currentFont("No font is set while trying to get string width").getUnitWidth(unit);
}

int Resources::getFontMaxAscending()
{
    return currentFont("No font is set while trying to get font max ascending").getMaxAscending();
}

int Resources::getFontMaxDescending()
{
    return currentFont("No font is set while trying to get font max descending").getMaxDescending();
}

int Resources::getFontLeading()
{
    return currentFont("No font is set while trying to get font leading").getLeading();
}

int Resources::getFontTracking()
{
    return currentFont("No font is set while trying to get font tracking").getTracking();
}

int Resources::getFontHeight()
{
    IFont& font = currentFont("No font is set while trying to get font height!");
    // Ascent plus descent, with no leading; for example, 12 and 4 give 16.
    return font.getMaxAscending() + font.getMaxDescending();
}

// ---------------------------------------------------------------- sprites

Resources::SpriteEntry Resources::getSpriteEntry(const lang::String& name) const
{
    const SpriteEntry* entry = m_spriteIndex.find(name);
    // Unknown names give a default-constructed entry, which LuaResources checks against KIND_NONE.
    return entry ? *entry : SpriteEntry();
}

Sprite* Resources::getSprite(const lang::String& name)
{
    const SpriteEntry* entry = m_spriteIndex.find(name);
    return entry && entry->kind == SpriteEntry::KIND_SPRITE ? entry->sprite : nullptr;
}

CompoSprite* Resources::getCompoSprite(const lang::String& name)
{
    const SpriteEntry* entry = m_spriteIndex.find(name);
    return entry && entry->kind == SpriteEntry::KIND_COMPO_SPRITE ? entry->compoSprite : nullptr;
}

void Resources::drawSprite(const lang::String& name, float x, float y, int vertical, int horizontal)
{
    const SpriteEntry* entry = m_spriteIndex.find(name);
    if (!entry)
        return;
    // Plain sprites are drawn at their own size; an unknown name draws nothing.
    if (entry->kind == SpriteEntry::KIND_SPRITE)
        entry->sprite->draw(m_device, x, y, entry->sprite->getWidth(), entry->sprite->getHeight(), vertical,
                            horizontal);
    else if (entry->kind == SpriteEntry::KIND_COMPO_SPRITE)
        entry->compoSprite->draw(m_device, x, y, vertical, horizontal);
}

void Resources::drawSpriteScaled(const lang::String& name, float x, float y, float width, float height, int vertical,
                                 int horizontal)
{
    const SpriteEntry* entry = m_spriteIndex.find(name);
    if (!entry)
        return;
    // Only plain sprites use the given width and height; composite sprites are drawn as in
    // drawSprite.
    if (entry->kind == SpriteEntry::KIND_SPRITE)
        entry->sprite->draw(m_device, x, y, width, height, vertical, horizontal);
    else if (entry->kind == SpriteEntry::KIND_COMPO_SPRITE)
        entry->compoSprite->draw(m_device, x, y, vertical, horizontal);
}

// Picks the member that matches the entry's kind, so the same query works for both kinds; unknown
// names give 0.
int Resources::metric(const lang::String& name, int (Sprite::*ofSprite)() const,
                      int (CompoSprite::*ofCompoSprite)() const) const
{
    const SpriteEntry* entry = m_spriteIndex.find(name);
    if (entry && entry->kind == SpriteEntry::KIND_SPRITE)
        return (entry->sprite->*ofSprite)();
    if (entry && entry->kind == SpriteEntry::KIND_COMPO_SPRITE)
        return (entry->compoSprite->*ofCompoSprite)();
    return 0;
}

int Resources::getSpriteWidth(const lang::String& name) const
{
    return metric(name, &Sprite::getWidth, &CompoSprite::getWidth);
}

int Resources::getSpriteHeight(const lang::String& name) const
{
    return metric(name, &Sprite::getHeight, &CompoSprite::getHeight);
}

int Resources::getSpritePivotX(const lang::String& name) const
{
    return metric(name, &Sprite::getPivotX, &CompoSprite::getPivotX);
}

int Resources::getSpritePivotY(const lang::String& name) const
{
    return metric(name, &Sprite::getPivotY, &CompoSprite::getPivotY);
}

void Resources::setClipRect(float x, float y, float width, float height)
{
    // Edges are clamped to the int32 range. For example, x 10, y 20, width 100 and height 50 give
    // 10, 20, 110, 70.
    m_clipLeft = lang::clampToInt32(x);
    m_clipTop = lang::clampToInt32(y);
    m_clipRight = lang::clampToInt32(x + width);
    m_clipBottom = lang::clampToInt32(y + height);
    // The rectangle is kept here and also copied into the device's render state, so it takes
    // effect on the next draws.
    gr::RenderState& state = m_device->getRenderState();
    state.clipLeft = m_clipLeft;
    state.clipTop = m_clipTop;
    state.clipRight = m_clipRight;
    state.clipBottom = m_clipBottom;
}

// ---------------------------------------------------------------- sound

audio::AudioOutput& Resources::audioOutput(const char* message) const
{
    if (!m_audioOutput)
        throw lang::Exception(lang::Format(message));
    return *m_audioOutput;
}

audio::AudioClip* Resources::createAudio(const lang::String& file, const lang::String& name, bool streamed)
{
    // Clips are keyed by the given name, not by the file's base name, and they need an audio
    // output to exist.
    audio::AudioOutput& output = audioOutput("Trying to create audio but no audio output has been created");
    const lang::String path = fullPath(file);
    // The clip is made before any lookup, so a failing decode leaves the old clip registered.
    lang::Ptr<audio::AudioClip> clip = streamed ? new audio::AudioClip(path) : decodeAudio(path);
    lang::Ptr<audio::AudioClip>* registered = m_audioClips.find(name);
    if (registered)
        output.stopClip(registered->get());
    m_audioClips[name] = clip;
    return clip.get();
}

// The whole file as PCM in memory. A length the reader knows is read at
// once; otherwise (MP3) block by block until one comes back short. The clip
// gets the bytes that came, which for a cut file are fewer than announced.
audio::AudioClip* Resources::decodeAudio(const lang::String& path)
{
    const int BLOCK = 4096;
    io::FileInputStream stream(path);
    audio::AudioReader reader(&stream, io::getFileType(path));
    std::vector<char> data;
    int count = 0;
    const int length = reader.getDataLength();
    if (length >= 0)
    {
        // count can come back smaller than length, and the clip uses count.
        data.resize(length);
        count = reader.readData(data.data(), 0, length);
    }
    else
    {
        for (;;)
        {
            // Stops before count + BLOCK would pass INT_MAX, which is the largest size the int
            // counters can hold.
            if (count > INT_MAX - BLOCK)
                throw io::IOException(lang::Format("Audio file {0} decodes to more than {1} bytes", path, INT_MAX));
            data.resize(count + BLOCK);
            const int n = reader.readData(data.data() + count, count, BLOCK);
            count += n;
            // A short read ends the loop. For example, 10000 bytes read as 4096, 4096 and then
            // 1808. An exact 8192 needs a third read that returns 0.
            if (n < BLOCK)
                break;
        }
    }
    const audio::AudioFormat format = {reader.getChannels(), reader.getBitsPerSample(), reader.getSamplesPerSecond()};
    return new audio::AudioClip(data.data(), count, format);
}

audio::AudioOutput* Resources::createAudioOutput(int channels, int bitsPerSample, int samplesPerSecond)
{
    // The old output is dropped before the new one is built.
    m_audioOutput = nullptr;
    m_audioOutput = new audio::AudioOutput(audio::AudioFormat{channels, bitsPerSample, samplesPerSecond});
    return m_audioOutput.get();
}

audio::AudioInput* Resources::createAudioInput(int channels, int bitsPerSample, int samplesPerSecond)
{
    m_audioInput = nullptr;
    m_audioInput = new audio::AudioInput(audio::AudioFormat{channels, bitsPerSample, samplesPerSecond});
    return m_audioInput.get();
}

int Resources::playAudio(const lang::String& name, float volume, bool loop, int track)
{
    audio::AudioOutput& output = audioOutput("Trying to play audio clip but no audio output has been created");
    audio::AudioClip* clip = getAudioClip(name);
    // An unknown clip plays nothing and gives -1, but a missing output still throws.
    return clip ? output.play(clip, volume, loop, track) : -1;
}

void Resources::stopAudio(const lang::String& name)
{
    audio::AudioOutput& output = audioOutput("Trying to stop audio clip but no audio output has been created");
    if (audio::AudioClip* clip = getAudioClip(name))
        output.stopClip(clip);
}

void Resources::stopAllAudio()
{
    audioOutput("Trying to stop all audio clips but no audio output has been created").stopAll();
}

bool Resources::isAudioPlaying(int channel)
{
    // Without an output nothing is playing, so this gives false instead of throwing.
    return m_audioOutput && m_audioOutput->isPlaying(channel);
}

bool Resources::isAudioPlaying(const lang::String& name)
{
    audio::AudioClip* clip = getAudioClip(name);
    return m_audioOutput && clip && m_audioOutput->isClipPlaying(clip);
}

bool Resources::startAudioOutput()
{
    return audioOutput("Trying to start audio output but no audio output has been created").start();
}

void Resources::stopAudioOutput()
{
    if (m_audioOutput)
        m_audioOutput->stop();
}

bool Resources::startAudioInput()
{
    // Starting throws when no input exists, while stopping without one is a no-op.
    if (!m_audioInput)
        throw lang::Exception(lang::Format("Trying to start audio input but no audio input has been created"));
    return m_audioInput->start();
}

void Resources::stopAudioInput()
{
    if (m_audioInput)
        m_audioInput->stop();
}

void Resources::setMasterVolume(float volume)
{
    if (m_audioOutput)
        m_audioOutput->setMasterVolume(volume);
}

void Resources::setTrackVolume(float volume, int track)
{
    if (m_audioOutput)
        m_audioOutput->setTrackVolume(volume, track);
}

float Resources::getTrackVolume(int track)
{
    // Gives 0 when no output exists.
    return m_audioOutput ? m_audioOutput->getTrackVolume(track) : 0.0f;
}

audio::AudioClip* Resources::getAudioClip(const lang::String& name) const
{
    return lookUp(m_audioClips, name);
}

// ---------------------------------------------------------------- lookups

SpriteSheet* Resources::getSpriteSheet(const lang::String& name) const
{
    // These lookups return null for unknown names, and the tables keep ownership.
    return lookUp(m_spriteSheets, name);
}

CompoSpriteSet* Resources::getCompoSpriteSet(const lang::String& name) const
{
    return lookUp(m_compoSpriteSets, name);
}

IFont* Resources::getFont(const lang::String& name) const
{
    return lookUp(m_fonts, name);
}

TextGroupSet* Resources::getTextGroupSet(const lang::String& name) const
{
    return lookUp(m_textGroupSets, name);
}

} // namespace game
