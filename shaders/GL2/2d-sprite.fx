technique Default
{
    pass P0
    {
        #define OPAQUE
        VertexShader = 2d-sprite.vs ;
        PixelShader = 2d-sprite.fs ;
        EnableCulling = FALSE ;
        EnableDepthTest = FALSE ;
        EnableDepthMask = FALSE ;
        EnableBlending = FALSE ;
    }
}
