// The product's application class: the game exactly as GameApp runs it.
#ifndef COMMON_QUILLSTORMVANTA_H
#define COMMON_QUILLSTORMVANTA_H

#include "GameApp.h"

class QuillstormVanta : public GameApp
{
public:
    QuillstormVanta(gr::Context* context, framework::OSInterface* os) : GameApp(context, os) {}
};

#endif
