// The game's registry of loaded assets: sprite sheets, composite sprite sets,
// bitmap fonts, language files and sound, each under a short name, with every
// sprite of every loaded sheet or set also indexed by its own name. It draws
// sprites and localised strings, keeps the current font and locale, and
// offers a queue through which files load one at a time.
#ifndef GAME_RESOURCES_H
#define GAME_RESOURCES_H

#include <audio/common/AudioClip.h>
#include <audio/common/AudioInput.h>
#include <audio/common/AudioOutput.h>
#include <game/BitmapFont.h>
#include <game/CompoSprite.h>
#include <game/CompoSpriteSet.h>
#include <game/IFont.h>
#include <game/Sprite.h>
#include <game/SpriteProvider.h>
#include <game/SpriteSheet.h>
#include <game/TextGroupSet.h>
#include <io/PathName.h>
#include <lang/Array.h>
#include <lang/Hashtable.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace gr
{
class Context;
}

namespace game
{

// Names: an asset made from a file is registered under the file's base name
// (menu/buttons.dat and buttons.png both as "buttons"); file names are
// relative to the base path. Sprites of all sheets and composite sets share
// one name space, the most recently loaded winning.
//
// Failures of the loaders, of path building and of file streams propagate;
// a failed create or reload leaves the tables and the index as they were.
// Releases of unknown names, lookups and draws of unindexed names do nothing
// (or answer 0 or null). Main thread only.
class Resources : public lang::Object, public SpriteProvider
{
public:
    // A value of the sprite index.
    struct SpriteEntry
    {
        enum Kind
        {
            KIND_NONE = 0,
            KIND_SPRITE = 1,
            KIND_COMPO_SPRITE = 2
        };

        int kind;
        // The registry name of the sheet or set that indexed the entry.
        lang::String owner;
        Sprite* sprite;
        CompoSprite* compoSprite;

        SpriteEntry() : kind(KIND_NONE), sprite(nullptr), compoSprite(nullptr) {}
    };

    // A waiting load of the queue.
    struct LoadRequest
    {
        enum Kind
        {
            KIND_SPRITE_SHEET = 0,
            KIND_COMPO_SPRITE_SET = 1,
            KIND_BITMAP_FONT = 2,
            KIND_TEXT_GROUP_SET = 4,
            KIND_AUDIO = 5
        };

        // The file name.
        lang::String name;
        // The clip's registry name for KIND_AUDIO; else empty.
        lang::String extra;
        int kind;

        LoadRequest() : kind(KIND_SPRITE_SHEET) {}
        LoadRequest(const lang::String& name, const lang::String& extra, int kind) :
            name(name), extra(extra), kind(kind)
        {
        }
    };

    // The clip rectangle that the registry starts with.
    static const int NO_CLIP = 10000;

    // The device is not owned; it must outlive the registry.
    explicit Resources(gr::Context* device);
    ~Resources() override;

    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The folder every file name below is relative to.
    void setPath(const lang::String& path);
    const io::PathName& getPath() const { return m_basePath; }

    // Create by base name: without reload a registered object is returned and
    // nothing is read; otherwise the file is read and replaces the registered
    // object. Sheets and sets index their sprites (names of a replaced one
    // are dropped first); a composite set finds its parts through this
    // registry. A reloaded current font becomes the new current font. A
    // language file's language list is read before it is registered, so a
    // damaged one leaves an earlier set in place.
    SpriteSheet* createSpriteSheet(const lang::String& file, bool reload);
    CompoSpriteSet* createCompoSpriteSet(const lang::String& file, bool reload);
    IFont* createBitmapFont(const lang::String& file, bool reload);
    TextGroupSet* createTextGroupSet(const lang::String& file, bool reload);

    // Reads the current frame into the sheet registered under name (the name
    // itself), or makes a one-sprite sheet of it, sprite name at (0, 0) with
    // the frame's size, indexed and registered under name.
    void captureSprite(const lang::String& name);

    // By base name; an unknown name is ignored. Logs "Releasing spritesheet
    // %s\n" (sheets and composite sets), "Releasing font %s\n" or "Releasing
    // textgroupset %s\n" with the argument as passed. Sheets and sets drop
    // every name of their sprites from the index, also names that another
    // sheet indexed since. Releasing the current font leaves no font current.
    void releaseSpriteSheet(const lang::String& file);
    void releaseCompoSpriteSet(const lang::String& file);
    void releaseFont(const lang::String& file);
    void releaseTextGroupSet(const lang::String& file);

    // Queue a load unless a request of the same file name (any kind) waits.
    void queueSpriteSheet(const lang::String& file);
    void queueCompoSpriteSet(const lang::String& file);
    // A streamed clip of the file, registered under name when it loads.
    void queueAudio(const lang::String& file, const lang::String& name);
    // Takes the first request off the queue, then loads it (without reload),
    // so a failing request is not retried. Nothing when the queue is empty.
    void loadNextQueued();
    int getQueuedCount() const { return m_queue.size(); }

    // The current font becomes the registered font of that name; an unknown
    // name keeps the current one.
    void useFont(const lang::String& name);
    void useLocale(const lang::String& locale) { m_locale = locale; }
    const lang::String& getLocale() const { return m_locale; }
    // Loads locale from the set registered under setName (the name as given)
    // and then releases the set's other languages; an unknown set does
    // nothing. On failure the languages loaded before stay. The registry's
    // locale is not changed.
    void loadLocale(const lang::String& setName, const lang::String& locale);
    // The text of id in the registry's locale; the id itself when no set has
    // that name or the group lacks the id. Fails when the locale is not loaded.
    lang::String getString(const lang::String& setName, const lang::String& id);
    // Draws getString's text with the current font; "No font is set while
    // trying to draw string" without one.
    void drawString(const lang::String& setName, const lang::String& id, float x, float y, int vertical,
                    int horizontal);
    // The current font's values; each fails without a current font.
    int getStringWidth(const lang::String& text, int start, int length);
    // One UTF-16 unit's glyph width (IFont::getUnitWidth); fails as
    // getStringWidth does.
    int getUnitWidth(uint16_t unit);
    int getFontMaxAscending();
    int getFontMaxDescending();
    int getFontLeading();
    int getFontTracking();
    // Max ascending plus max descending.
    int getFontHeight();
    IFont* getCurrentFont() const { return m_currentFont; }
    const lang::String& getCurrentFontName() const { return m_currentFontName; }

    // The sprite of a sheet indexed under name, else null.
    Sprite* getSprite(const lang::String& name) override;
    // The composite sprite indexed under name, else null.
    CompoSprite* getCompoSprite(const lang::String& name);
    // The index entry of name (kind KIND_NONE when not indexed).
    SpriteEntry getSpriteEntry(const lang::String& name) const;
    // A sprite at its own size or a composite sprite, by the anchors.
    void drawSprite(const lang::String& name, float x, float y, int vertical, int horizontal);
    // A sprite at width x height; a composite sprite as drawSprite draws it.
    void drawSpriteScaled(const lang::String& name, float x, float y, float width, float height, int vertical,
                          int horizontal);
    // Sprite metrics, or a composite's bounds (width, height, pivot); 0 when not indexed.
    int getSpriteWidth(const lang::String& name) const;
    int getSpriteHeight(const lang::String& name) const;
    int getSpritePivotX(const lang::String& name) const;
    int getSpritePivotY(const lang::String& name) const;

    // Sound. Clips are registered under the name given; the output must be
    // created before clips are made or played ("Trying to create audio but
    // no audio output has been created" and the like otherwise). A streamed
    // clip reads its file as it plays; otherwise the file is decoded whole
    // and the clip holds exactly the bytes decoded. Replacing a clip stops
    // the channels that play it.
    audio::AudioClip* createAudio(const lang::String& file, const lang::String& name, bool streamed);
    // Releases the current output (input) first; a failure leaves none.
    audio::AudioOutput* createAudioOutput(int channels, int bitsPerSample, int samplesPerSecond);
    audio::AudioInput* createAudioInput(int channels, int bitsPerSample, int samplesPerSecond);
    // The channel id, or -1 for an unknown clip.
    int playAudio(const lang::String& name, float volume, bool loop, int track);
    void stopAudio(const lang::String& name);
    void stopAllAudio();
    // False without an output or for an unknown clip.
    bool isAudioPlaying(int channel);
    bool isAudioPlaying(const lang::String& name);
    bool startAudioOutput();
    void stopAudioOutput();
    bool startAudioInput();
    void stopAudioInput();
    void setMasterVolume(float volume);
    // Without an output: no effect, and volume 0.
    void setTrackVolume(float volume, int track);
    float getTrackVolume(int track);
    audio::AudioOutput* getAudioOutput() const { return m_audioOutput.get(); }
    audio::AudioInput* getAudioInput() const { return m_audioInput.get(); }
    // The clip registered under name, or null.
    audio::AudioClip* getAudioClip(const lang::String& name) const;

    // Stores (x, y, x + width, y + height), each truncated toward zero, and
    // writes it into the device's render state.
    void setClipRect(float x, float y, float width, float height);
    int getClipLeft() const { return m_clipLeft; }
    int getClipTop() const { return m_clipTop; }
    int getClipRight() const { return m_clipRight; }
    int getClipBottom() const { return m_clipBottom; }

    gr::Context* getDevice() const { return m_device; }

    // Registered objects by registry name, or null.
    SpriteSheet* getSpriteSheet(const lang::String& name) const;
    CompoSpriteSet* getCompoSpriteSet(const lang::String& name) const;
    IFont* getFont(const lang::String& name) const;
    TextGroupSet* getTextGroupSet(const lang::String& name) const;

private:
    gr::Context* m_device;
    int m_clipLeft;
    int m_clipTop;
    int m_clipRight;
    int m_clipBottom;
    lang::Ptr<audio::AudioOutput> m_audioOutput;
    lang::Ptr<audio::AudioInput> m_audioInput;
    IFont* m_currentFont;
    lang::String m_currentFontName;
    io::PathName m_basePath;
    lang::String m_locale;
    lang::Hashtable<lang::String, lang::Ptr<TextGroupSet>> m_textGroupSets;
    lang::Hashtable<lang::String, lang::Ptr<SpriteSheet>> m_spriteSheets;
    lang::Hashtable<lang::String, lang::Ptr<CompoSpriteSet>> m_compoSpriteSets;
    // Fonts are held by their one implementation, which carries the count.
    lang::Hashtable<lang::String, lang::Ptr<BitmapFont>> m_fonts;
    lang::Hashtable<lang::String, lang::Ptr<audio::AudioClip>> m_audioClips;
    lang::Hashtable<lang::String, SpriteEntry> m_spriteIndex;
    lang::Array<LoadRequest> m_queue;

    lang::String fullPath(const lang::String& file) const;
    void queue(const LoadRequest& request);
    void registerSpriteSheet(const lang::String& key, SpriteSheet* sheet);
    void unindexSprites(const SpriteSheet& sheet);
    void unindexCompoSprites(const CompoSpriteSet& set);
    audio::AudioOutput& audioOutput(const char* message) const;
    static audio::AudioClip* decodeAudio(const lang::String& path);
    IFont& currentFont(const char* message) const;
    // A sprite's or a composite's value of name; 0 when not indexed.
    int metric(const lang::String& name, int (Sprite::*ofSprite)() const,
               int (CompoSprite::*ofCompoSprite)() const) const;
};

} // namespace game

#endif
