#version 120
// Colour from the world texture, repeated by world position (made here, so
// that it holds for a texture that clamps, as render targets do); opacity
// from both textures and the drawing alpha, blended as straight alpha.
uniform sampler2D BASEMAP;
uniform sampler2D BASEMAP1;
uniform float ALPHA_FACTOR;
varying vec2 colourCoord;
varying vec2 maskCoord;

void main()
{
    vec4 colour = texture2D(BASEMAP, fract(colourCoord));
    float mask = texture2D(BASEMAP1, maskCoord).a;
    gl_FragColor = vec4(colour.rgb, colour.a * mask * ALPHA_FACTOR);
}
