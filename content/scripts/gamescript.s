gamescript
{
	frames [0]
	INIT [()
	{
		NewOrder("MAIN");
	}]
	MAIN [()
	{
		frames = frames + 1;
	}]
}
