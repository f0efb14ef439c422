technique Default
{
    pass P0
    {
        VertexShader = 2d-sprite-alpha-masked.vs ;
        PixelShader = 2d-sprite-alpha-masked.fs ;
        EnableCulling = FALSE ;
        EnableDepthTest = FALSE ;
        EnableDepthMask = FALSE ;
        EnableBlending = TRUE ;
        BlendEquation = FUNC_ADD ;
        BlendFuncSrc = SRC_ALPHA ;
        BlendFuncDst = ONE_MINUS_SRC_ALPHA ;
    }
}
