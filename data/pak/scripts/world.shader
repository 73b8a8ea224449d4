// Volumes that are never drawn.

textures/unseen
{
    surfaceparm nodraw
    surfaceparm nomarks
}

textures/trigger
{
    surfaceparm nodraw
    surfaceparm nonsolid
    surfaceparm trans
}

textures/clip
{
    surfaceparm nodraw
    surfaceparm playerclip
    surfaceparm trans
}

textures/no_drop
{
    surfaceparm nodraw
    surfaceparm nodrop
    surfaceparm trans
}

textures/area_portal
{
    surfaceparm nodraw
    surfaceparm areaportal
    surfaceparm trans
}

// Skies.

textures/sky_noon
{
    surfaceparm sky
    surfaceparm noimpact
    surfaceparm nomarks
    surfaceparm nolightmap
    b3map_sun 1 0.92 0.76 210 235 54
    skyParms textures/noon 512 -
    {
        map textures/cloud.tga
        blendFunc blend
        tcMod scale 2 2
        tcMod scroll 0.008 0.004
    }
}

textures/sky_evening
{
    surfaceparm sky
    surfaceparm noimpact
    surfaceparm nomarks
    surfaceparm nolightmap
    b3map_sun 1 0.78 0.52 240 100 50
    skyParms textures/evening 512 -
    {
        map textures/cloud.tga
        blendFunc blend
        rgbGen const ( 1 0.84 0.74 )
        tcMod scale 2 2
        tcMod scroll 0.008 0.004
    }
}

// Liquids and fog.

textures/water
{
    surfaceparm water
    surfaceparm trans
    surfaceparm nomarks
    surfaceparm nolightmap
    cull none
    {
        map textures/water.tga
        blendFunc blend
        alphaGen const 0.55
        tcMod turb 0 0.04 0 0.2
        tcMod scroll 0.02 0.01
    }
    {
        map textures/caustics.tga
        blendFunc add
        tcMod turb 0 0.06 0.5 0.15
        tcMod scroll -0.02 0.015
    }
}

textures/slime
{
    surfaceparm slime
    surfaceparm trans
    surfaceparm nomarks
    surfaceparm nolightmap
    b3map_lightRGB ( 0.4 1 0.1 )
    b3map_surfaceLight 60
    cull none
    {
        map textures/slime.tga
        blendFunc blend
        alphaGen const 0.85
        tcMod turb 0 0.08 0 0.1
    }
}

textures/lava
{
    surfaceparm lava
    surfaceparm noimpact
    surfaceparm nomarks
    surfaceparm nolightmap
    b3map_lightRGB ( 1 0.35 0.08 )
    b3map_surfaceLight 250
    cull none
    {
        map textures/lava.tga
        tcMod turb 0 0.06 0 0.08
    }
}

textures/mist
{
    surfaceparm fog
    surfaceparm trans
    surfaceparm nomarks
    surfaceparm nolightmap
    fogParms ( 0.55 0.65 0.72 ) 220
}

// Lights.

textures/lamp
{
    surfaceparm nolightmap
    surfaceparm nomarks
    b3map_lightRGB ( 1 0.74 0.42 )
    b3map_surfaceLight 2200
    {
        map textures/lamp.tga
    }
}

textures/glow_white
{
    surfaceparm nolightmap
    surfaceparm nomarks
    b3map_lightRGB ( 0.9 0.95 1 )
    b3map_surfaceLight 3200
    {
        map textures/glow_white.tga
    }
}

textures/glow_teal
{
    surfaceparm nolightmap
    surfaceparm nomarks
    b3map_lightRGB ( 0.15 0.85 1 )
    b3map_surfaceLight 500
    {
        map textures/glow_teal.tga
    }
}

textures/glow_red
{
    surfaceparm nolightmap
    surfaceparm nomarks
    b3map_lightRGB ( 1 0.16 0.1 )
    b3map_surfaceLight 800
    {
        map textures/glow_red.tga
    }
}

textures/glow_blue
{
    surfaceparm nolightmap
    surfaceparm nomarks
    b3map_lightRGB ( 0.14 0.36 1 )
    b3map_surfaceLight 900
    {
        map textures/glow_blue.tga
    }
}

textures/pad
{
    surfaceparm nolightmap
    surfaceparm nomarks
    surfaceparm nodamage
    b3map_lightRGB ( 0.2 0.85 1 )
    b3map_surfaceLight 150
    {
        map textures/pad.tga
    }
    {
        clampMap textures/ring.tga
        blendFunc add
        rgbGen wave inversesawtooth 0 1 0 1.2
        tcMod stretch sawtooth 0.2 0.9 0 1.2
    }
}

textures/teleporter
{
    surfaceparm nolightmap
    surfaceparm nomarks
    surfaceparm noimpact
    b3map_lightRGB ( 0.5 0.3 1 )
    b3map_surfaceLight 260
    {
        map textures/swirl.tga
        tcMod turb 0 0.1 0 0.3
        tcMod scroll 0 0.15
    }
    {
        map textures/swirl.tga
        blendFunc add
        rgbGen wave sin 0.45 0.2 0 0.5
        tcMod scale 0.6 0.6
        tcMod scroll 0.1 -0.08
    }
}

textures/flare
{
    surfaceparm nonsolid
    surfaceparm trans
    surfaceparm nolightmap
    cull none
    {
        map textures/flare.tga
        blendFunc add
        rgbGen vertex
    }
}

// Surfaces with a feel of their own.

textures/plate
{
    surfaceparm metalsteps
    {
        map $lightmap
    }
    {
        map textures/plate.tga
        blendFunc filter
    }
}

textures/ice
{
    surfaceparm slick
    {
        map $lightmap
    }
    {
        map textures/ice.tga
        blendFunc filter
    }
}

textures/ladder
{
    surfaceparm ladder
    {
        map $lightmap
    }
    {
        map textures/ladder.tga
        blendFunc filter
    }
}

textures/grass
{
    surfaceparm dust
    {
        map $lightmap
    }
    {
        map textures/grass.tga
        blendFunc filter
    }
}

textures/grate
{
    surfaceparm trans
    surfaceparm alphashadow
    surfaceparm metalsteps
    surfaceparm nomarks
    cull none
    {
        map textures/grate.tga
        alphaFunc GE128
        depthWrite
    }
    {
        map $lightmap
        blendFunc filter
        depthFunc equal
    }
}

// Views into other places. Each needs a misc_portal_surface in front of it.

textures/mirror
{
    surfaceparm nolightmap
    surfaceparm nomarks
    portal
    {
        map textures/ice.tga
        blendFunc blend
        alphaGen const 0.1
        depthWrite
    }
}

textures/portal
{
    surfaceparm nolightmap
    surfaceparm nomarks
    portal
    {
        map textures/swirl.tga
        blendFunc blend
        alphaGen portal 512
        depthWrite
    }
}

textures/advert
{
    surfaceparm nolightmap
    surfaceparm nomarks
    {
        map textures/advert.tga
    }
}
