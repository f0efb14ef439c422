#version 120
// Masked 2D quads: positions arrive in normalised coordinates; the colour
// texture's coordinates follow the world, the mask's the sprite sheet.
attribute vec3 DT_POSITION;
attribute vec2 DT_TEX0;
attribute vec2 DT_TEX1;
uniform mat4 PROJTM;
varying vec2 colourCoord;
varying vec2 maskCoord;

void main()
{
    colourCoord = DT_TEX0;
    maskCoord = DT_TEX1;
    gl_Position = PROJTM * vec4(DT_POSITION, 1.0);
}
