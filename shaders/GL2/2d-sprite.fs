#version 120
// The texel, every channel scaled by the opacity: premultiplied for the
// translucent effect's ONE, ONE_MINUS_SRC_ALPHA blend.
uniform sampler2D BASEMAP;
uniform float ALPHA_FACTOR;
varying vec2 texCoord;

void main()
{
#ifdef OPAQUE
    gl_FragColor = texture2D(BASEMAP, texCoord);
#else
    gl_FragColor = texture2D(BASEMAP, texCoord) * ALPHA_FACTOR;
#endif
}
